/*
 * Declares one Boolean knob and reads it back, false when it is unset or not a boolean.
 */
#include "platform/sim/PrivacyKnobs.h"

#include "platform/sim/Knobs.h"

namespace Platform {

void PrivacyKnobs::DeclareKnobs() {
    Knobs::Declare({.name = "privacy.pre_accepted",
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "the privacy popup counts as accepted (Continue pressed) as soon as it would show; "
                            "false by default: for tests and scripts that start from a fresh data folder"});
}

bool PrivacyKnobs::PreAccepted() {
    // Read again at each call, so a change counts from the next call on.
    return Knobs::GetOr<bool>("privacy.pre_accepted", false);
}

}  // namespace Platform
