#include <gtest/gtest.h>

#include "platform/sim/Knobs.h"

#include <string>
#include <vector>

#include "platform/sim/SimDeepLinkSource.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

std::vector<std::string> Keys(const DeepLinkDataMap& data) {
    std::vector<std::string> out;
    for (auto& [k, v] : data) out.push_back(k);
    return out;
}

TEST(DeepLinkUriTest, WellFormedLinksAreTakenApart) {
    struct Case {
        const char* link;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    const Case cases[] = {
        {"ToyBarter://Shop/Item?id=42&name=Pop%20It&tag=a+b&flag&=dropped&id=43#top",
         "toybarter",
         "shop",
         -1,
         "/Item",
         {{"id", "42"}, {"name", "Pop It"}, {"tag", "a b"}, {"flag", ""}, {"id", "43"}}},
        {"https://user:secret@Example.com:8080/a%2Fb/%C3%A9?x=%E2%82%AC",
         "https",
         "example.com",
         8080,
         "/a/b/\xC3\xA9",
         {{"x", "\xE2\x82\xAC"}}},
        {"toybarter:/shop?x=1", "toybarter", "", -1, "/shop", {{"x", "1"}}},
        {"toybarter://shop", "toybarter", "shop", -1, "", {}},
        {"http://[::1]:80/p?&&a=1&", "http", "[::1]", 80, "/p", {{"a", "1"}}},
        // Dots stay text: the path is data, never a file path.
        {"toybarter://x/%2e%2e/etc?f=..%2F..", "toybarter", "x", -1, "/../etc", {{"f", "../.."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        auto uri = DeepLinkUri::Parse(c.link);
        ASSERT_TRUE(uri.has_value());
        EXPECT_EQ(uri->Scheme, c.scheme);
        EXPECT_EQ(uri->Host, c.host);
        EXPECT_EQ(uri->Port, c.port);
        EXPECT_EQ(uri->Path, c.path);
        EXPECT_EQ(uri->QueryParameters, c.parameters);
    }
}

TEST(DeepLinkUriTest, MalformedLinksAreRefused) {
    std::string tooLong = "toybarter://shop/?q=" + std::string(DeepLinkUri::MaxLength, 'a');
    std::string tooMany = "toybarter://shop/?";
    for (size_t i = 0; i <= DeepLinkUri::MaxParameters; ++i) tooMany += "k" + std::to_string(i) + "=1&";
    const std::string cases[] = {
        "",
        "no-scheme-here",
        "://shop",
        "1toy://shop",
        "toy barter://shop",
        "toybarter://shop/ite m",
        "toybarter://shop\n",
        "toybarter://shop/\xC3\xA9",  // raw non-ASCII bytes
        "toybarter://shop?x=%zz",
        "toybarter://shop?x=%",
        "toybarter://shop?x=%4",
        "toybarter://shop?x=%FF",        // not UTF-8
        "toybarter://shop?x=%C0%AF",     // overlong form
        "toybarter://shop?x=%ED%A0%80",  // surrogate
        "toybarter://shop?x=%00",
        "toybarter://shop/%0Aline",
        "toybarter://shop?x=<script>",
        "toybarter://host:99999/",
        "toybarter://host:12a/",
        "toybarter://[::1/",
        "toybarter://[::g]/",
        "toybarter://ho^st/",
        "toybarter://shop#frag%",
        tooLong,
        tooMany,
        std::string("toybarter://shop?x=1\0y", 22),
    };
    for (const std::string& link : cases) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(DeepLinkUri::Parse(link).has_value());
    }
}

TEST(DeepLinkDataTest, TypedValuesIndexerSortingAndClearing) {
    MutableDeepLinkData data(DeepLinkType::Install);
    DeepLinkDataMap map;
    map["name"] = "squish";
    map["count"] = 3;
    map["big"] = 70000;
    map["negative"] = -1;
    map["ratio"] = 0.5;
    map["ok"] = true;
    map["Campaign"] = "spring";
    data.SetData(map);
    EXPECT_EQ(data.Type(), DeepLinkType::Install);
    EXPECT_EQ(data["name"], "squish");
    EXPECT_TRUE(data["missing"].is_null());

    std::string text;
    int n = 0;
    int16_t small = 0;
    unsigned u = 0;
    double d = 0;
    bool b = false;
    EXPECT_TRUE(data.TryGetTypedValue("name", text));
    EXPECT_EQ(text, "squish");
    EXPECT_FALSE(data.TryGetTypedValue("name", n));  // a text is not a number
    EXPECT_TRUE(data.TryGetTypedValue("count", n));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(data.TryGetTypedValue("big", small));  // out of range
    EXPECT_FALSE(data.TryGetTypedValue("negative", u));
    EXPECT_FALSE(data.TryGetTypedValue("ratio", n));
    EXPECT_TRUE(data.TryGetTypedValue("ratio", d));
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_TRUE(data.TryGetTypedValue("count", d));
    EXPECT_FALSE(data.TryGetTypedValue("count", b));
    EXPECT_TRUE(data.TryGetTypedValue("ok", b));
    EXPECT_FALSE(data.TryGetTypedValue("missing", text));

    data.SetAndSortData(map);
    EXPECT_EQ(Keys(data.Data()),
              (std::vector<std::string>{"big", "Campaign", "count", "name", "negative", "ok", "ratio"}));
    data.ClearData();
    EXPECT_TRUE(data.Data().empty());
}

TEST(DeepLinkDataTest, ActivationAndDispose) {
    MutableDeepLinkData data(DeepLinkType::Foreground);
    int activated = 0, updated = 0;
    auto a = data.Activated().Subscribe([&](const IDeepLinkData& d) {
        EXPECT_TRUE(d.IsActivated());
        ++activated;
    });
    auto u = data.Updated().Subscribe([&](const IDeepLinkData&) { ++updated; });
    EXPECT_FALSE(data.IsActivated());
    data.InvokeActivated();
    data.InvokeActivated();
    data.InvokeUpdated();
    EXPECT_EQ(activated, 2);
    EXPECT_EQ(updated, 1);
    data.Dispose();
    data.InvokeActivated();
    data.InvokeUpdated();
    EXPECT_EQ(activated, 2);
    EXPECT_EQ(updated, 1);
}

struct PlatformDeepLinks : ::testing::Test {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Platform::SimDeepLinkSource& source = world.Module<Platform::SimDeepLinkSource>();
    std::vector<std::string> activated;  // "type:link"
    std::vector<Engine::Subscription> subs;
    void Watch(IPlatformDeepLinkService& service) {
        subs.push_back(service.DeepLinkDataActivated().Subscribe([this](const IPlatformDeepLinkData& d) {
            activated.push_back(std::string(DeepLinkTypeName(d.Type())) + ":" + d.Link());
        }));
    }
};

TEST_F(PlatformDeepLinks, LaunchLinkIsTheStartupDataAndLaterLinksTheForegroundData) {
    source.SetLaunchUrl("toybarter://shop/item?id=42&ref=mail");
    PlatformDeepLinkService service;
    Watch(service);
    service.Initialise();
    const IPlatformDeepLinkData& startup = service.StartupDeepLinkData();
    EXPECT_TRUE(startup.IsActivated());
    EXPECT_EQ(startup.Scheme(), "toybarter");
    EXPECT_EQ(startup.Host(), "shop");
    EXPECT_EQ(startup.Path(), "/item");
    ASSERT_NE(startup.Uri(), nullptr);
    EXPECT_EQ(Keys(startup.Data()), (std::vector<std::string>{"id", "ref"}));
    EXPECT_EQ(startup["id"], "42");
    EXPECT_FALSE(service.LastForegroundDeepLinkData().IsActivated());

    source.Deliver("toybarter://home?room=2");
    source.Deliver("toybarter://home?room=3&room=4");
    const IPlatformDeepLinkData& foreground = service.LastForegroundDeepLinkData();
    EXPECT_TRUE(foreground.IsActivated());
    EXPECT_EQ(foreground["room"], "4");  // a repeated parameter keeps its last value
    EXPECT_EQ(startup.Link(), "toybarter://shop/item?id=42&ref=mail");
    EXPECT_EQ(activated, (std::vector<std::string>{"Startup:toybarter://shop/item?id=42&ref=mail",
                                                   "Foreground:toybarter://home?room=2",
                                                   "Foreground:toybarter://home?room=3&room=4"}));
    EXPECT_EQ(service.GetDeepLinkData(DeepLinkType::Startup), &startup);
    EXPECT_EQ(service.GetDeepLinkData(DeepLinkType::Foreground), &foreground);
    EXPECT_EQ(service.GetDeepLinkData(DeepLinkType::Install), nullptr);

    service.Initialise();  // a second start changes nothing
    source.Deliver("toybarter://home?room=5");
    EXPECT_EQ(activated.size(), 4u);
}

TEST_F(PlatformDeepLinks, MalformedLinksAreIgnoredAndLoggedWithoutTheirText) {
    Orvix::Logger().SetLogLevel(LogLevel::Info);
    source.SetLaunchUrl("toybarter://login?token=SECRET%zz");
    PlatformDeepLinkService service;
    Watch(service);
    service.Initialise();
    EXPECT_FALSE(service.StartupDeepLinkData().IsActivated());
    EXPECT_EQ(service.StartupDeepLinkData().Uri(), nullptr);

    source.Deliver("toybarter://home?room=2&token=SECRET");
    source.Deliver("toybarter://home?room=%FF&token=SECRET");
    source.Deliver(std::string("toybarter://home\0SECRET", 23));
    source.Deliver("");
    // The good link stays; nothing else was activated.
    EXPECT_EQ(service.LastForegroundDeepLinkData()["room"], "2");
    EXPECT_EQ(activated, (std::vector<std::string>{"Foreground:toybarter://home?room=2&token=SECRET"}));
    EXPECT_EQ(log.Count("Orvix:W: [DeepLink] Ignored a malformed Startup link (33 characters)"), 1);
    EXPECT_EQ(log.Count("Orvix:W: [DeepLink] Ignored a malformed Foreground link"), 3);  // the empty one too
    EXPECT_EQ(log.Count("Orvix:I: [DeepLink] Foreground link: toybarter://home"), 1);
    EXPECT_EQ(log.Count("SECRET"), 0);
}

TEST_F(PlatformDeepLinks, DisposeStopsListening) {
    PlatformDeepLinkService service;
    Watch(service);
    service.Initialise();
    service.Dispose();
    source.Deliver("toybarter://home?room=2");
    EXPECT_TRUE(activated.empty());
    EXPECT_FALSE(service.LastForegroundDeepLinkData().IsActivated());
}

TEST_F(PlatformDeepLinks, ConfiguredModulesBindAStartedService) {
    source.SetLaunchUrl("toybarter://shop");
    Platform::Knobs::Set("privacy.pre_accepted", true);  // past the privacy popup
    ConfigureModules();
    auto service = Orvix::ServiceLocator().Resolve<IPlatformDeepLinkService>();
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->StartupDeepLinkData().IsActivated());
    Watch(*service);
    source.Deliver("toybarter://home");
    EXPECT_EQ(activated, (std::vector<std::string>{"Foreground:toybarter://home"}));
}

}  // namespace
