/*
 * Supplies a tracking service whose authorization request finishes at once, and an installer that
 * can bind it and await the request but reports that it need not be installed.
 */
#include "sdk/privacy/att/AttModule.h"

#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::Att {

Engine::Routine AttService::RequestAttAuthorization() {
    // The co_return makes this a coroutine, so it can be awaited.
    co_return;
}

void AttModuleInstaller::InstallModule() {
    ServiceLocator()->Bind<IAttService>().AsSingleton<AttService>();
}

Engine::Routine AttModuleInstaller::Initialize() {
    if (auto service = ServiceLocator()->Resolve<IAttService>()) co_await service->RequestAttAuthorization();
    SetInitialized();
}

void AttModuleConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<AttModuleInstaller>());
}

}  // namespace OrvixSDK::Module::Att
