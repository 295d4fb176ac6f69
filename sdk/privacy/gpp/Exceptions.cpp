#include "sdk/privacy/gpp/Exceptions.h"

namespace Gpp::Encoder {

std::string FullMessage(const std::exception& error) {
    std::string text = error.what();
    // Causes nest only a few levels deep (segment, field, encoder), never from input.
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (nested && nested->nested_ptr()) {
        try {
            std::rethrow_exception(nested->nested_ptr());
        } catch (const std::exception& cause) {
            text += ": ";
            text += FullMessage(cause);
        } catch (...) {
        }
    }
    return text;
}

}  // namespace Gpp::Encoder
