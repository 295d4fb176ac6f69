#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/core/ModulesInitializer.h"
#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
namespace fs = std::filesystem;

namespace {

std::vector<std::string>* g_started = nullptr;

template <ModuleType M>
class SwitchedModule final : public AbstractModuleInstaller {
public:
    ModuleType Module() const override { return M; }
    Engine::Routine Initialize() override {
        if (g_started) g_started->push_back(std::string(ModuleTypeName(M)));
        SetInitialized();
        co_return;
    }

protected:
    void InstallModule() override {}
};

TEST(ModuleSwitches, ASwitchedOffModuleIsNotInstalledAndIsLogged) {
    struct Case {
        const char* field;  // the switch turned off; null: all on
        const char* skipped;
    };
    const Case cases[] = {
        {nullptr, nullptr},
        {"IsPrivacyPolicyEnabled", "PrivacyPolicy"},
        {"IsAttEnabled", "Att"},
        {"IsAnalyticsEnabled", "Analytics"},
        {"IsAdvertisingEnabled", "Advertising"},
    };
    const std::vector<std::string> all = {"PrivacyPolicy", "Att", "Analytics", "RemoteConfig", "Advertising"};
    const fs::path dir = fs::temp_directory_path() / ("tb-sdk-switches-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field ? c.field : "all on");
        TestSupport::TestWorld world;
        TestSupport::LogCapture log;
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string record = "{\"CoreSettings\": {\"IsMigrated\": false";
        if (c.field) record += std::string(", \"") + c.field + "\": false";
        record += "}}";
        std::ofstream(dir / "OrvixSDKSettings.json") << record;
        SettingsAssets::SetRootDirectory(dir.string());
        Orvix::Logger().SetLogLevel(LogLevel::Info);

        std::vector<std::string> started;
        g_started = &started;
        auto& locator = Orvix::ServiceLocator();
        locator.AddInstaller(std::make_shared<SwitchedModule<ModuleType::Advertising>>());
        locator.AddInstaller(std::make_shared<SwitchedModule<ModuleType::RemoteConfig>>());
        locator.AddInstaller(std::make_shared<SwitchedModule<ModuleType::Analytics>>());
        locator.AddInstaller(std::make_shared<SwitchedModule<ModuleType::Att>>());
        locator.AddInstaller(std::make_shared<SwitchedModule<ModuleType::PrivacyPolicy>>());
        Orvix::Initialize();
        world.RunFrames(3);
        g_started = nullptr;

        EXPECT_TRUE(Orvix::IsInitialized());
        std::vector<std::string> expected;
        for (auto& m : all)
            if (!c.skipped || m != c.skipped) expected.push_back(m);
        EXPECT_EQ(started, expected);
        EXPECT_EQ(log.Count("module is switched off in CoreSettings: not installed"), c.skipped ? 1 : 0);
        if (c.skipped) {
            EXPECT_EQ(log.Count(std::string("Orvix:I: ") + c.skipped +
                                " module is switched off in CoreSettings: not installed"),
                      1);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
