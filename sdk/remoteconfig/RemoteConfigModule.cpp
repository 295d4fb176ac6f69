/*
 * Wires remote configuration into the service locator in stages. Configure registers the record
 * types, this module's installer and the Firebase bindings; the types have to be registered by
 * then because InstallModule looks them up by name. InstallModule binds the defaults, the lazily
 * built IRemoteConfig and the data records, Initialize starts the configuration, and
 * PostInitialize adds the A/B test reporting.
 */
#include "sdk/remoteconfig/RemoteConfigModule.h"

#include "sdk/core/Orvix.h"
#include "sdk/remoteconfig/AbTestData.h"
#include "sdk/remoteconfig/AdvertisingRemoteSettings.h"
#include "sdk/remoteconfig/FilterData.h"
#include "sdk/remoteconfig/OrvixRemoteConfig.h"
#include "sdk/remoteconfig/RemoteConfigAssets.h"
#include "sdk/remoteconfig/RemoteEventControl.h"
#include "sdk/remoteconfig/firebase/FirebaseRemoteConfigService.h"

namespace OrvixSDK::Module::RemoteConfig {

void RemoteConfigModuleInitializer::InstallModule() {
    IServiceLocator& l = *ServiceLocator();
    auto defaults = SettingsAssets::Get<RemoteConfigDefaults>();
    l.Bind<IRemoteConfigDefaults>(std::shared_ptr<IRemoteConfigDefaults>(defaults));

    // The shared holder lives on inside the lambda after this call, so the first resolve builds
    // the object and later ones return that same object.
    auto instance = std::make_shared<std::shared_ptr<IRemoteConfig>>();
    l.Bind<IRemoteConfig>().FromMethod([instance, &l, defaults] {
        if (!*instance) *instance = std::make_shared<OrvixRemoteConfig>(l, Orvix::Logger(), defaults);
        return *instance;
    });

    // Names with no registered type are skipped. The records must be bound before the fill below,
    // which reaches only records the locator can resolve.
    for (const std::string& name : RemoteDataTypes::ParseList(RemoteDataTypesResource::ReadText()))
        if (const auto* registerInstance = RemoteDataTypes::Find(name)) (*registerInstance)(l);
    KeyValues values;
    std::string why;
    if (defaults->GetDefaults(values, why))
        for (auto& data : l.ResolveAll<IRemoteConfigData>()) OrvixRemoteConfig::FillFromDefaults(*data, values);

    if (!l.Resolve<AdvertisingRemoteSettings>()) l.Bind<AdvertisingRemoteSettings>(std::make_shared<AdvertisingRemoteSettings>());
    l.Bind<AdvertisingSettingsApplier>(std::make_shared<AdvertisingSettingsApplier>(l));

    // Built after the fill because its constructor installs filters from FilterData at once.
    l.Bind<RemoteEventControl>(std::make_shared<RemoteEventControl>(l));
}

Engine::Routine RemoteConfigModuleInitializer::Initialize() {
    if (auto remoteConfig = ServiceLocator()->Resolve<IRemoteConfig>()) remoteConfig->Initialize();
    SetInitialized();
    co_return;
}

void RemoteConfigModuleInitializer::PostInitialize() {
    ServiceLocator()->Bind<AbTestControl>(std::make_shared<AbTestControl>(*ServiceLocator()));
}

void RemoteConfigModuleConfiguration::Configure() {
    RemoteDataTypes::Register<AbTestData>("AbTestData");
    RemoteDataTypes::Register<FilterData>("FilterData");
    Orvix::ServiceLocator().AddInstaller(std::make_shared<RemoteConfigModuleInitializer>());
    FirebaseRemoteConfigConfigurator::Configure();
}

}  // namespace OrvixSDK::Module::RemoteConfig
