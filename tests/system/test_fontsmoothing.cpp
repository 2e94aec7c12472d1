/*
 * Exercises switching font smoothing off and putting it back, by writing the global preference for
 * the current host and for any host, running FontSmoothing, and reading the stores again. apply
 * records the prior current-host value in the shared suite, makes sure the preference reads as
 * off, and puts 0 in the standard defaults; restore uses up that record. The record decides
 * everything later: without one restore does nothing, and with one a second apply does not replace
 * it. set and applySaved add a stored on/off choice, and restoreIfStale adds an age limit. The
 * last test splits apply and restore over two processes that share the suite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/CFPreferences.h"
#include "platform/Defaults.h"
#include "support/HostFixture.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"

namespace {

namespace cf = platform::cfprefs;
using cf::Host;
using plist::Dict;
using plist::Value;
using Opt = std::optional<Value>;

// Reads a single layer with no fallback: when only the any-host value exists, asking for the
// current host gives nullopt. That lets a test tell an absent value from one that shows through.
Opt global(Host host) {
    return cf::copyValue(FontSmoothing::key, cf::kAnyApplication, host);
}
// An empty optional removes the value, which is how the tables set up an absent preference.
void setGlobal(Host host, const Opt& value) {
    cf::setValue(FontSmoothing::key, value, cf::kAnyApplication, host);
}

class FontSmoothingTest : public mirltest::HostFixture {
protected:
    // The suite holds the saved record and the on/off choice, while the standard defaults receive
    // the smoothing key itself.
    platform::Defaults suite = FontSmoothing::suite();
    platform::Defaults standard = platform::Defaults::standard();

    // The prior values of the system before the application touches it.
    void prior(const Opt& current, const Opt& anyHost = std::nullopt) {
        // Both layers are written on each call, so a row that gives no any-host value clears the
        // one left by the row before.
        setGlobal(Host::Current, current);
        setGlobal(Host::Any, anyHost);
    }
};

TEST(FontSmoothingZero, Table) {
    struct Case {
        const char* name;
        Opt value;
        bool zero;
    };
    const Case cases[] = {
        {"absent", std::nullopt, false},
        {"integer 0", Value(0), true},
        {"integer 1", Value(1), false},
        {"integer -1", Value(-1), false},
        {"real 0.9 truncates", Value(0.9), true},
        {"real -0.9 truncates", Value(-0.9), true},
        {"real 1.0", Value(1.0), false},
        {"real -1.0", Value(-1.0), false},
        {"real NaN", Value(std::numeric_limits<double>::quiet_NaN()), false},
        {"text 0", Value("0"), true},
        {"text +0", Value("+0"), true},
        {"text -0", Value("-0"), true},
        {"text 000", Value("000"), true},
        {"text 0.0", Value("0.0"), false},
        {"text empty", Value(""), false},
        {"text sign only", Value("-"), false},
        {"text letters", Value("off"), false},
        {"text leading space", Value(" 0"), false},
        {"text trailing space", Value("0 "), false},
        {"text 2", Value("2"), false},
        {"text beyond int64", Value("99999999999999999999"), false},
        {"text non-ASCII digit", Value("\xd9\xa0"), false},  // ARABIC-INDIC DIGIT ZERO
        {"boolean false", Value(false), false},
        {"date", Value(plist::Date{0}), false},
        {"dictionary", Value(Dict{}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FontSmoothing::isZero(c.value), c.zero) << c.name;
}

TEST_F(FontSmoothingTest, ApplyThenRestoreByPriorValue) {
    struct Case {
        const char* name;
        Opt current, anyHost;
        // An absent prior value is saved as an empty dictionary, which keeps "there was no value"
        // apart from "nothing was saved".
        Dict saved;  // stored by apply
        Opt currentWhileApplied;
        Opt currentAfterRestore;
    };
    const Case cases[] = {
        {"absent: back to the system default", std::nullopt, std::nullopt, Dict{}, Value(0),
         std::nullopt},
        {"1", Value(1), std::nullopt, Dict{{"value", 1}}, Value(0), Value(1)},
        {"0 already off", Value(0), std::nullopt, Dict{{"value", 0}}, Value(0), Value(0)},
        // Already off: apply does not rewrite it as an integer.
        {"text -0 already off", Value("-0"), std::nullopt, Dict{{"value", "-0"}}, Value("-0"),
         Value("-0")},
        // Off only through the any-host value: nothing is written to the current host, and an
        // absent current-host value is not 0, so restore leaves it absent.
        {"any-host 0 shows through", std::nullopt, Value(0), Dict{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prior(c.current, c.anyHost);
        // Dropped for each row because restore leaves this key behind; otherwise the check for 0
        // after apply could pass on the previous row's value.
        standard.remove(FontSmoothing::key);

        FontSmoothing::apply(suite, standard);
        EXPECT_EQ(suite.object(FontSmoothing::savedKey), Opt(Value(c.saved)));
        EXPECT_EQ(global(Host::Current), c.currentWhileApplied);
        // This holds even in the row where the current host has no value, since the any-host 0 is
        // what takes effect there.
        EXPECT_TRUE(FontSmoothing::isDisabled());
        EXPECT_EQ(standard.object(FontSmoothing::key), Opt(Value(0)));

        FontSmoothing::restore(suite);
        EXPECT_EQ(global(Host::Current), c.currentAfterRestore);
        // Neither apply nor restore may touch the any-host layer.
        EXPECT_EQ(global(Host::Any), c.anyHost);
        // The record must be gone before the next row, or the next apply would keep this row's
        // prior value instead of saving its own.
        EXPECT_FALSE(suite.object(FontSmoothing::savedKey));
        EXPECT_EQ(standard.object(FontSmoothing::key), Opt(Value(0))) << "restore leaves it";
    }
}

// restore writes only over a value that still counts as 0. Here the prior 1 is saved and 0
// applied, then the value becomes 2, "1" or absent; none of these is zero, so each stays as it is
// and only the record is removed.
TEST_F(FontSmoothingTest, RestoreLeavesAValueChangedMeanwhile) {
    const Opt changes[] = {Value(2), Value("1"), std::nullopt};
    for (const auto& changed : changes) {
        prior(Value(1));
        FontSmoothing::apply(suite, standard);
        setGlobal(Host::Current, changed);  // the user turned smoothing back on elsewhere
        FontSmoothing::restore(suite);
        EXPECT_EQ(global(Host::Current), changed);
        EXPECT_FALSE(suite.object(FontSmoothing::savedKey));
    }
}

TEST_F(FontSmoothingTest, RestoreWithoutSavedValueDoesNothing) {
    // A zero is the one state restore would act on, so finding it unchanged shows that the lack of
    // a record stopped it.
    prior(Value(0));
    suite.set("other", 1);
    FontSmoothing::restore(suite);
    EXPECT_EQ(global(Host::Current), Opt(Value(0)));
    // A saved value of the wrong kind is no saved value either.
    suite.set(FontSmoothing::savedKey, Value(1));
    FontSmoothing::restore(suite);
    EXPECT_EQ(global(Host::Current), Opt(Value(0)));
}

// With a record of 1 in place, the 3 set in between is turned to 0 but never saved, so restore
// goes back to 1 and not to 3.
TEST_F(FontSmoothingTest, SecondApplyKeepsTheFirstPriorValue) {
    prior(Value(1));
    FontSmoothing::apply(suite, standard);
    setGlobal(Host::Current, Value(3));
    FontSmoothing::apply(suite, standard);
    EXPECT_EQ(suite.object(FontSmoothing::savedKey), Opt(Value(Dict{{"value", 1}})));
    EXPECT_EQ(global(Host::Current), Opt(Value(0)));
    FontSmoothing::restore(suite);
    EXPECT_EQ(global(Host::Current), Opt(Value(1)));
}

TEST_F(FontSmoothingTest, SwitchOffThenOn) {
    struct Case {
        const char* name;
        Opt current, anyHost;
        // False leaves out the first switch, so turning on has to work without a saved record.
        bool switchedOffFirst;
        Opt currentWhenOn;
    };
    // Turning on must end with smoothing really on. A prior value that is not zero comes back; a
    // zero one is removed instead. If removal would let an any-host 0 show through, an explicit 2
    // is written for the current host. With "+0" and an any-host 1, removal is enough.
    const Case cases[] = {
        {"prior 1", Value(1), std::nullopt, true, Value(1)},
        {"prior absent", std::nullopt, std::nullopt, true, std::nullopt},
        {"prior 0, no any-host value", Value(0), std::nullopt, true, std::nullopt},
        {"prior 0, any-host 0 shows through", Value(0), Value(0), true, Value(2)},
        {"prior absent, any-host 0", std::nullopt, Value(0), true, Value(2)},
        {"prior text +0, any-host 1", Value("+0"), Value(1), true, std::nullopt},
        {"off by another program, nothing saved", Value(0), std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prior(c.current, c.anyHost);
        if (c.switchedOffFirst) {
            FontSmoothing::set(true, suite, standard);
            EXPECT_EQ(suite.object(FontSmoothing::settingKey), Opt(Value(true)));
            EXPECT_TRUE(FontSmoothing::isDisabled());
            EXPECT_EQ(standard.object(FontSmoothing::key), Opt(Value(0)));
        }
        FontSmoothing::set(false, suite, standard);
        EXPECT_EQ(suite.object(FontSmoothing::settingKey), Opt(Value(false)));
        EXPECT_FALSE(suite.object(FontSmoothing::savedKey));
        // Unlike a plain restore, turning on also takes the key out of the standard defaults.
        EXPECT_FALSE(standard.object(FontSmoothing::key));
        EXPECT_EQ(global(Host::Current), c.currentWhenOn);
        EXPECT_FALSE(FontSmoothing::isDisabled());
    }
}

TEST_F(FontSmoothingTest, ApplySavedFollowsTheStoredChoice) {
    struct Case {
        const char* name;
        Opt choice;
        Opt current;  // afterwards, from a prior 1 held off
    };
    const Case cases[] = {
        {"off", Value(true), Value(0)},
        {"on", Value(false), Value(1)},
        {"never chosen", std::nullopt, Value(1)},
        {"not a boolean", Value("YES"), Value(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prior(Value(1));
        // The "off" row ends with its record still stored, and apply would keep that one, so each
        // row starts without it.
        suite.remove(FontSmoothing::savedKey);
        FontSmoothing::apply(suite, standard);  // left by a previous run
        if (c.choice) {
            suite.set(FontSmoothing::settingKey, *c.choice);
        } else {
            suite.remove(FontSmoothing::settingKey);
        }
        FontSmoothing::applySaved(suite, standard);
        EXPECT_EQ(global(Host::Current), c.current);
        // The record exists exactly as long as smoothing is held off. Only a stored true keeps it;
        // false, no choice and text all lead to a restore.
        EXPECT_EQ(suite.object(FontSmoothing::savedKey).has_value(), c.current == Opt(Value(0)));
    }
}

TEST_F(FontSmoothingTest, RestoreIfStale) {
    // The current time is passed in, so the ages are exact: 119 s is still fresh and 120 s is
    // already stale. A time 5 s ahead gives a negative age and counts as fresh.
    const plist::Date now{1000000};
    struct Case {
        const char* name;
        std::optional<plist::Date> lastApplied;
        bool restores;
    };
    const Case cases[] = {
        {"never applied", std::nullopt, true},
        {"119 s ago", plist::Date{now.secondsSince2001 - 119}, false},
        {"120 s ago", plist::Date{now.secondsSince2001 - 120}, true},
        {"in the future", plist::Date{now.secondsSince2001 + 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prior(Value(1));
        FontSmoothing::apply(suite, standard);
        // Assigned after apply, so that the row's time is the one restoreIfStale sees.
        FontSmoothing::lastApplied = c.lastApplied;
        FontSmoothing::restoreIfStale(suite, now);
        EXPECT_EQ(global(Host::Current), c.restores ? Opt(Value(1)) : Opt(Value(0)));
        // Rows that count as fresh leave the 0 and its record behind; this clears both before the
        // next row.
        FontSmoothing::restore(suite);
    }
    // This variable belongs to no fixture object and would carry the last row's time into later
    // tests.
    FontSmoothing::lastApplied.reset();
}

// The application switches smoothing off; another process (the guard, with no bundle
// identifier) puts it back from the shared suite.
TEST_F(FontSmoothingTest, ApplyInOneProcessRestoreInAnother) {
    prior(Value(1));
    // The checks below mean nothing unless the other process finished its apply, hence the ASSERT.
    ASSERT_EQ(mirltest::runProgram(MIRL_TEST_BIN_DIR "/recovery_app", {"fontsmoothing-apply"}), 0);
    EXPECT_EQ(global(Host::Current), Opt(Value(0)));
    EXPECT_EQ(suite.object(FontSmoothing::savedKey), Opt(Value(Dict{{"value", 1}})));
    const platform::Defaults app = Domain::open();  // the application's own standard defaults
    EXPECT_EQ(app.object(FontSmoothing::key), Opt(Value(0)));

    // A newly opened suite finds the record written by the other process, so nothing here depends
    // on state held in memory by the one that applied.
    FontSmoothing::restore(FontSmoothing::suite());
    EXPECT_EQ(global(Host::Current), Opt(Value(1)));
    EXPECT_FALSE(suite.object(FontSmoothing::savedKey));
    EXPECT_EQ(app.object(FontSmoothing::key), Opt(Value(0)));
}

}  // namespace
