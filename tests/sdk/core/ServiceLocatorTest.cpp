/*
 * Checks how the service locator binds types, finds them again and runs installers. The small
 * types below give it something to bind, and their Interfaces lists are what lookups by interface
 * follow. Each test works on a fresh ServiceLocator of its own, not the one held by Orvix, and
 * reads refusals from captured log lines, since the locator logs them and carries on. The
 * installer tests also share a global pointer to a list, which must be set before installers run
 * and cleared before that list goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/core/Orvix.h"
#include "sdk/core/ServiceLocator.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};
struct IStarter {
    virtual ~IStarter() = default;
};
// The list lets a lookup for IStarter find a service that names only IReporter, so the chain need
// not be repeated in the service itself.
struct IReporter : IStarter {
    using Interfaces = TypeList<IStarter>;
};
struct Greeter : IGreeter {
    std::string Greet() const override { return "hi"; }
    inline static int created = 0;
    Greeter() { ++created; }
};
struct ServiceA : IReporter, IGreeter {
    using Interfaces = TypeList<IReporter, IGreeter>;
    std::string Greet() const override { return "A"; }
};
struct ServiceB : IReporter {
    using Interfaces = TypeList<IReporter>;
};
// Declares no interfaces; bound between two services that do, it shows that lookups by interface
// pass it over.
struct Plain {};

struct LocatorTest : ::testing::Test {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    ServiceLocator locator;
    void SetUp() override { Greeter::created = 0; }
    // Counts by log type as well as text, so a warning with the same words is not taken for an
    // error. The comparison adds 1 or 0.
    int Errors(std::string_view text) const {
        int n = 0;
        for (auto& l : log.Lines())
            n += l.type == Engine::LogType::Error && l.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(LocatorTest, StrategiesResolveAsDescribed) {
    struct Case {
        const char* name;
        std::function<void(BindInfo<IGreeter>&)> bind;
        int createdAfterBind;
        bool sameObjectTwice;
    };
    auto shared = std::make_shared<Greeter>();
    Greeter::created = 0;
    std::vector<Case> cases = {
        {"lazy singleton", [](auto& b) { b.template AsSingleton<Greeter>(); }, 0, true},
        {"eager singleton", [](auto& b) { b.template AsSingleton<Greeter>(false); }, 1, true},
        {"transient", [](auto& b) { b.template AsTransient<Greeter>(); }, 0, false},
        {"method", [](auto& b) { b.FromMethod([] { return std::make_shared<Greeter>(); }); }, 0, false},
        {"instance", [&](auto& b) { b.FromInstance(shared); }, 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A binding keeps its first singleton, so reusing one locator would let a case spoil the
        // next.
        ServiceLocator l;
        Greeter::created = 0;
        c.bind(l.Bind<IGreeter>());
        EXPECT_EQ(Greeter::created, c.createdAfterBind);
        auto first = l.Resolve<IGreeter>();
        auto second = l.Resolve<IGreeter>();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->Greet(), "hi");
        // Both pointers are still held here, so two different objects cannot share an address and
        // look like one.
        EXPECT_EQ(first == second, c.sameObjectTwice);
    }
}

TEST_F(LocatorTest, UnboundAndStrategylessResolveToNullWithoutLog) {
    EXPECT_EQ(locator.Resolve<IGreeter>(), nullptr);
    // A binding without a strategy has nothing to build from, and lookups treat it like no binding
    // at all: null, with no error.
    locator.Bind<IGreeter>();
    EXPECT_EQ(locator.Resolve<IGreeter>(), nullptr);
    EXPECT_EQ(locator.ResolveInterface<IGreeter>(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocatorTest, BindingTwiceReturnsTheFirstBinding) {
    auto& first = locator.Bind<IGreeter>();
    EXPECT_EQ(&locator.Bind<IGreeter>(), &first);
}

TEST_F(LocatorTest, SecondSingletonLogsAndKeepsTheFirst) {
    auto instance = std::make_shared<Greeter>();
    locator.Bind<IGreeter>().FromInstance(instance);
    // FromInstance already counts as a singleton, so this one is refused and the binding stays as
    // it was.
    locator.Bind<IGreeter>().AsSingleton<Greeter>();
    EXPECT_EQ(Errors("Orvix:E: Singleton already registered for IGreeter"), 1);
    EXPECT_EQ(locator.Resolve<IGreeter>(), instance);
}

TEST_F(LocatorTest, MultipleInstancesResolveManyButNotOne) {
    auto a = std::make_shared<ServiceA>();
    auto b = std::make_shared<ServiceB>();
    // The second a is dropped and the order of adding is kept. With two candidates a single
    // Resolve cannot choose, so it logs an error and returns null.
    locator.Bind<IReporter>().AddInstance(a).AddInstance(b).AddInstance(a);
    EXPECT_EQ(locator.ResolveMany<IReporter>(), (std::vector<std::shared_ptr<IReporter>>{a, b}));
    EXPECT_EQ(locator.Resolve<IReporter>(), nullptr);
    EXPECT_EQ(Errors("Orvix:E: No option to resolve single instance for IReporter MultipleInstances"), 1);
}

TEST_F(LocatorTest, ResolveAllFindsServicesByDeclaredInterfaces) {
    locator.Bind<ServiceA>().AsSingleton();
    locator.Bind<Plain>().AsSingleton();
    locator.Bind<ServiceB>().AsSingleton();
    auto a = locator.Resolve<ServiceA>();
    auto b = locator.Resolve<ServiceB>();
    // Declared directly, and through the interface's own list (IReporter -> IStarter).
    auto reporters = locator.ResolveAll<IReporter>();
    // Results come in the order of binding; the size is asserted first because the elements are
    // read by index.
    ASSERT_EQ(reporters.size(), 2u);
    EXPECT_EQ(reporters[0].get(), static_cast<IReporter*>(a.get()));
    EXPECT_EQ(reporters[1].get(), static_cast<IReporter*>(b.get()));
    EXPECT_EQ(locator.ResolveAll<IStarter>().size(), 2u);
    ASSERT_EQ(locator.ResolveAll<IGreeter>().size(), 1u);
    EXPECT_EQ(locator.ResolveInterface<IGreeter>()->Greet(), "A");
    // No binding of exactly IReporter: ResolveMany falls back to ResolveAll.
    EXPECT_EQ(locator.ResolveMany<IReporter>().size(), 2u);
    // Resolve does not search by interface: it needs a binding made for exactly this type.
    EXPECT_EQ(locator.Resolve<IReporter>(), nullptr);
}

TEST_F(LocatorTest, UnBindForgetsTheType) {
    locator.Bind<IGreeter>().AsSingleton<Greeter>();
    locator.UnBind<IGreeter>();
    EXPECT_EQ(locator.Resolve<IGreeter>(), nullptr);
}

TEST_F(LocatorTest, BindSubscriptionFiresOnceWhenAStrategyIsDefined) {
    int calls = 0;
    std::shared_ptr<IGreeter> seen;
    locator.Bind<IGreeter>();  // bound without a strategy: nothing yet
    locator.SubscribeToBind<IGreeter>([&](BindInfo<IGreeter>& b) {
        ++calls;
        // Resolving inside the callback works, so the strategy is already in place when the
        // subscriber is told.
        seen = b.Resolve();
    });
    EXPECT_EQ(calls, 0);
    locator.Bind<IGreeter>().AsSingleton<Greeter>();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen);
    locator.Bind<IGreeter>().FromInstance(std::make_shared<Greeter>());
    EXPECT_EQ(calls, 1);
}

TEST_F(LocatorTest, BindSubscriptionErrors) {
    locator.SubscribeToBind<IGreeter>(nullptr);
    EXPECT_EQ(Errors("Orvix:E: Callback cannot be null."), 1);
    int first = 0, second = 0;
    locator.SubscribeToBind<IGreeter>([&](auto&) { ++first; });
    // There is one subscriber slot per type: the newer callback replaces the older, which then
    // never runs.
    locator.SubscribeToBind<IGreeter>([&](auto&) { ++second; });
    EXPECT_TRUE(log.Contains("Orvix:W: Subscriber for type bind already added - overriding: IGreeter"));
    locator.Bind<IGreeter>().AsTransient<Greeter>();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// ---------------------------------------------------------------- installers

std::vector<std::string>* g_order = nullptr;

// Different numbers make different types, which matters because the locator tells installers apart
// by type. The number is also what gets recorded.
template <int N, InstallerPriority P>
struct OrderInstaller final : AbstractServiceInstaller {
    InstallerPriority Priority() const override { return P; }
    int installs = 0;

protected:
    void Install() override {
        ++installs;
        g_order->push_back(std::to_string(N));
    }
};

TEST_F(LocatorTest, InstallersRunByPriorityThenInOrderAdded) {
    std::vector<std::string> order;
    g_order = &order;
    Orvix::Logger().SetLogLevel(LogLevel::Info);
    auto late = std::make_shared<OrderInstaller<1, InstallerPriority::Debug>>();
    locator.AddInstaller(late);
    locator.AddInstaller(std::make_shared<OrderInstaller<2, InstallerPriority::Service>>());
    locator.AddInstaller(std::make_shared<OrderInstaller<3, InstallerPriority::Module>>());
    locator.AddInstaller(std::make_shared<OrderInstaller<4, InstallerPriority::Service>>());
    locator.AddInstaller(std::make_shared<OrderInstaller<5, InstallerPriority::Instant>>());
    EXPECT_EQ(order, (std::vector<std::string>{"5"}));  // instant: installed when added
    locator.ProcessInstallers();
    // Module comes first, then both Service installers as added, 2 before 4, and Debug last
    // although it was added first.
    EXPECT_EQ(order, (std::vector<std::string>{"5", "3", "2", "4", "1"}));
    EXPECT_TRUE(log.Contains("Orvix:I: Install OrderInstaller<3, (OrvixSDK::InstallerPriority)1>"));
    EXPECT_EQ(log.Count("Orvix:I: Install "), 4);  // the instant one is not logged
    locator.ProcessInstallers();
    EXPECT_EQ(late->installs, 1);
    g_order = nullptr;
}

TEST_F(LocatorTest, RejectedInstallersAreLogged) {
    std::vector<std::string> order;
    g_order = &order;
    locator.AddInstaller(std::shared_ptr<OrderInstaller<1, InstallerPriority::Module>>());
    EXPECT_EQ(Errors("Orvix:E: Installer cannot be null."), 1);
    locator.AddInstaller(std::make_shared<OrderInstaller<1, InstallerPriority::Module>>());
    locator.AddInstaller(std::make_shared<OrderInstaller<1, InstallerPriority::Module>>());
    EXPECT_EQ(Errors("Orvix:E: Installer already added: OrderInstaller<1, (OrvixSDK::InstallerPriority)1>"),
              1);
    locator.RemoveInstaller<OrderInstaller<1, InstallerPriority::Module>>();
    locator.ProcessInstallers();
    // Removal takes out the accepted installer, and the empty list shows the refused duplicate was
    // not kept either.
    EXPECT_TRUE(order.empty());
    g_order = nullptr;
}

}  // namespace
