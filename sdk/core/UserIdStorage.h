#pragma once

#include <string>

#include "sdk/core/SdkEvent.h"
#include "sdk/core/TypeId.h"

namespace OrvixSDK {

// The user's ids in the outside services (advertising custom id, AppsFlyer, Firebase) and
// their changes.
class IUserIdStorage {
public:
    virtual ~IUserIdStorage() = default;
    virtual SdkEvent<const std::string&>& AdvertisingCustomIdChanged() = 0;
    virtual SdkEvent<const std::string&>& AppsFlyerIdChanged() = 0;
    virtual SdkEvent<const std::string&>& FirebaseIdChanged() = 0;
    // Each gives the id and returns true when it is non-empty.
    virtual bool GetAdvertisingCustomId(std::string& id) const = 0;
    virtual bool GetAppsFlyerId(std::string& id) const = 0;
    virtual bool GetFirebaseId(std::string& id) const = 0;
};

// Sets the user's ids; each change raises the matching event of IUserIdStorage.
class IUserIdStorageSetter {
public:
    virtual ~IUserIdStorageSetter() = default;
    virtual void SetAdvertisingCustomId(const std::string& id) = 0;
    virtual void SetAppsFlyerId(const std::string& id) = 0;
    virtual void SetFirebaseId(const std::string& id) = 0;
};

// Ids are stored trimmed (blank ones as the empty text); a change raises the matching event
// with the new value, setting the same value again raises nothing.
class UserIdStorage final : public IUserIdStorage, public IUserIdStorageSetter {
public:
    using Interfaces = TypeList<IUserIdStorage, IUserIdStorageSetter>;

    SdkEvent<const std::string&>& AdvertisingCustomIdChanged() override { return _advertising.changed; }
    SdkEvent<const std::string&>& AppsFlyerIdChanged() override { return _appsFlyer.changed; }
    SdkEvent<const std::string&>& FirebaseIdChanged() override { return _firebase.changed; }
    bool GetAdvertisingCustomId(std::string& id) const override { return _advertising.Get(id); }
    bool GetAppsFlyerId(std::string& id) const override { return _appsFlyer.Get(id); }
    bool GetFirebaseId(std::string& id) const override { return _firebase.Get(id); }
    void SetAdvertisingCustomId(const std::string& id) override { _advertising.Set(id); }
    void SetAppsFlyerId(const std::string& id) override { _appsFlyer.Set(id); }
    void SetFirebaseId(const std::string& id) override { _firebase.Set(id); }

    static std::string Trimmed(const std::string& text);

private:
    struct Slot {
        std::string value;
        SdkEvent<const std::string&> changed;
        bool Get(std::string& id) const {
            id = value;
            return !value.empty();
        }
        void Set(const std::string& id) {
            std::string next = Trimmed(id);
            if (next == value) return;
            value = std::move(next);
            changed.Invoke(value);
        }
    };
    Slot _advertising, _appsFlyer, _firebase;
};

}  // namespace OrvixSDK
