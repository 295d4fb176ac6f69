/*
 * Gives a new core segment its two timestamps and registers its fields by name, pairing names and
 * members by position.
 */
#include "sdk/privacy/gpp/TcfEuV2CoreSegment.h"

#include "platform/engine/Time.h"

namespace Gpp::Encoder {

// _created is declared before _lastUpdated, so its value is ready to copy and both start at the
// same moment.
TcfEuV2CoreSegment::TcfEuV2CoreSegment() : _created(Engine::Clock::Now()), _lastUpdated(_created.Value()) {
    InitializeFields();
}

void TcfEuV2CoreSegment::InitializeFields() {
    // Must follow the order of kFieldNames; the assertion below checks only the count, not a
    // swapped pair.
    AbstractEncodableBitStringDataType* fields[] = {
        &_version, &_created, &_lastUpdated, &_cmpId, &_cmpVersion, &_consentScreen, &_consentLanguage,
        &_vendorListVersion, &_policyVersion, &_isServiceSpecific, &_useNonStandardStacks, &_specialFeatureOptins,
        &_purposeConsents, &_purposeLegitimateInterests, &_purposeOneTreatment, &_publisherCountryCode,
        &_vendorConsents, &_vendorLegitimateInterests, &_publisherRestrictions};
    static_assert(std::size(fields) == kFieldNames.size());
    _fields.PutAll(kFieldNames, fields);
}

}  // namespace Gpp::Encoder
