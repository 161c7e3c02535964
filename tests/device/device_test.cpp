// Device services: data folder, addresses, reachability, vibration, frame rate.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/core/engine.h"
#include "platform/engine/device.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace device = engine::device;
namespace fs = std::filesystem;
using engine::log::Level;
using testing_support::LogCapture;
using testing_support::TempDir;

// Drives the functions of engine::device and checks their return values, their log lines and what
// they leave on disk. These functions keep their settings from one call to the next, so a test
// that changes the data folder, the address opener, the package identifier or the reachability
// puts a default back before it ends. The target frame rate is tested with an Engine alive, since
// setting it writes to that object.
TEST(Device, DataFolderOverrideIsCreatedAndEmptyGoesBackToTheDefault) {
    TempDir dir;
    ASSERT_TRUE(device::SetDataDir(dir / "nested/data/"));
    EXPECT_EQ(device::DataDir(), (dir.path() / "nested" / "data").string());
    EXPECT_TRUE(fs::is_directory(device::DataDir()));

    // A relative folder is made absolute at once, so later changes of the
    // working folder do not move the data.
    fs::path before = fs::current_path();
    fs::current_path(dir.path());
    ASSERT_TRUE(device::SetDataDir("relative"));
    // Goes back before the comparison, so a folder resolved only when it is read would now land
    // under `before` and fail the check.
    fs::current_path(before);
    EXPECT_EQ(device::DataDir(), (dir.path() / "relative").string());

    // A file where the folder should be: refused, the folder stays.
    std::ofstream(dir / "a-file") << "x";
    {
        LogCapture log;
        EXPECT_FALSE(device::SetDataDir(dir / "a-file"));
        EXPECT_EQ(log.At(Level::Error).size(), 1u);
    }
    EXPECT_EQ(device::DataDir(), (dir.path() / "relative").string());

    // The default is SDL's preference folder for the game.
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate what getenv pointed to; after that `saved` only
    // tells an unset variable from an empty one.
    std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    ASSERT_TRUE(device::SetDataDir(""));
    EXPECT_EQ(device::DataDir(), (dir.path() / "xdg" / "Handhold" / "Handhold").string());
    EXPECT_TRUE(fs::is_directory(device::DataDir()));
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Repeated now that the variable is restored; otherwise the data folder would stay under this
    // test's temporary folder.
    device::SetDataDir("");
}

// An accepted web address needs a host, in any letter case, and may have a user, a numeric port or
// a bracketed IPv6 host. Blanks and control characters are refused anywhere they appear in the
// table, and mail needs a full recipient: "mailto:nobody" fails.
TEST(Device, OnlyWebAndMailAddressesAreOpened) {
    const struct {
        const char* address;
        bool openable;
    } cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1&r=2#part", true},
        {"HTTPS://Example.COM/", true},
        {"https://user@example.com:8080/x", true},
        {"https://[2001:db8::1]:443/x", true},
        {"https://xn--bcher-kva.example/", true},
        {"mailto:help@handhold.game", true},
        {"mailto:help@handhold.game?subject=Hello%20there", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.handhold.game", false},
        {"https://", false},
        {"https:///path", false},
        {"https:example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n", false},
        {"https://example.com/\t", false},
        {"https://example.com:80x/", false},
        {"https://[zz::1]/", false},
        {"https://exa_mple.com/", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"mailto:nobody", false},
        {"--help", false},
    };
    for (const auto& c : cases) EXPECT_EQ(device::IsOpenableAddress(c.address), c.openable) << c.address;
    // Refused for its length alone, 20 + 3000 = 3020 characters; the test does not pin down the
    // exact limit.
    EXPECT_FALSE(device::IsOpenableAddress("https://example.com/" + std::string(3000, 'a')));
}

// The opener gets the address as its one argument, untouched by any shell:
// the test's opener writes its arguments into a pipe the test reads.
TEST(Device, OpenAddressPassesTheAddressAsOneArgument) {
    TempDir dir;
    const std::string fifo = dir / "arguments";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string opener = dir / "opener";
    // The script prints the argument count and then each argument on its own line, since printf
    // reuses its format. The stream closes with this statement, which matters because Linux
    // refuses to execute a file still open for writing.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << fifo << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    device::SetAddressOpener(opener);

    // A shell would run the backquoted id and end the command at & or ;, so the argument read back
    // would no longer equal this string.
    const std::string address = "https://example.com/?q=$(touch%20owned)&r=`id`;exit;|x'\"*";
    LogCapture log;
    // Has to return without waiting for the opener to finish: the script blocks on opening the
    // pipe until the reader below opens it, so waiting here would hang the test.
    ASSERT_TRUE(device::OpenAddress(address));
    std::ifstream in(fifo);  // waits for the opener
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_FALSE(fs::exists(dir / "owned"));
    EXPECT_TRUE(log.Contains("opened address " + address));
    device::SetAddressOpener("xdg-open");
}

// The first opener exists, so that refusal comes from the address. The other two give a good
// address to a missing program, once by path and once by bare name, and the failure must show in
// the return value.
TEST(Device, RefusedAddressOrMissingOpenerIsAWarning) {
    const struct {
        const char* opener;
        const char* address;
        const char* says;
    } cases[] = {
        {"/bin/true", "file:///etc/passwd", "refused to open \"file:///etc/passwd\""},
        {"/no/such/opener", "https://example.com", "no program \"/no/such/opener\""},
        {"no-such-opener-on-path", "https://example.com", "no program \"no-such-opener-on-path\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        device::SetAddressOpener(c.opener);
        LogCapture log;
        EXPECT_FALSE(device::OpenAddress(c.address));
        auto warnings = log.At(Level::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    }
    device::SetAddressOpener("xdg-open");
}

TEST(Device, PackageIdentifierReachabilityVibrationAndFrameRate) {
    EXPECT_EQ(device::PackageIdentifier(), "com.handhold.game");
    device::SetPackageIdentifier("com.example.test");
    EXPECT_EQ(device::PackageIdentifier(), "com.example.test");
    device::SetPackageIdentifier("com.handhold.game");

    for (auto r : {device::Reachability::NotReachable, device::Reachability::ReachableViaCarrierDataNetwork,
                   device::Reachability::ReachableViaLocalAreaNetwork}) {
        device::SetReachabilityOverride(r);
        EXPECT_EQ(device::InternetReachability(), r);
    }
    device::SetReachabilityOverride(std::nullopt);
    // Without the override the answer depends on the machine running the test, so only the carrier
    // network is ruled out.
    EXPECT_NE(device::InternetReachability(), device::Reachability::ReachableViaCarrierDataNetwork);

    LogCapture log;
    int before = device::VibrateCount();
    device::Vibrate();
    device::Vibrate();
    EXPECT_EQ(device::VibrateCount(), before + 2);
    auto infos = log.At(Level::Info);
    // Compares the whole list, so any other info line logged since the capture began would fail it
    // too.
    EXPECT_EQ(infos, (std::vector<std::string>{"vibrate", "vibrate"}));

    engine::Engine e;
    EXPECT_EQ(device::TargetFrameRate(), 60);
    device::SetTargetFrameRate(30);
    EXPECT_EQ(e.targetFrameRate, 30);
    EXPECT_EQ(device::TargetFrameRate(), 30);
    // A negative rate selects the default again: 30 was in force, and reading it now gives 60, not
    // -1.
    device::SetTargetFrameRate(-1);
    EXPECT_EQ(device::TargetFrameRate(), 60);
}

}  // namespace
