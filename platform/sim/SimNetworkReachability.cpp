#include "platform/sim/SimNetworkReachability.h"

namespace Engine {

INetworkReachability& CurrentNetworkReachability() {
    return World::Current().Module<SimNetworkReachability>();
}

}  // namespace Engine
