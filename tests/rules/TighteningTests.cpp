// The tightening check: a proposed configuration passes only when it loosens nothing.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "rules/LimitsLogic.h"

namespace {

// Gives a rule with an id and a fixed name and leaves the other fields at their defaults, so a
// case shows only the fields it is about.
AppRule app(std::string id) {
    AppRule r;
    r.id = std::move(id);
    r.name = "App";
    return r;
}

SiteRule site(std::string host) {
    SiteRule r;
    r.host = std::move(host);
    return r;
}

// A named pair of configurations with the expected verdict. The edit takes the old value first,
// whereas isTightening takes the proposed one first, so mind the order when adding a case.
struct Case {
    const char* name;
    // Edits the current (old) and the proposed (new) value, both starting from Rules().
    std::function<void(Rules& old, Rules& proposed)> edit;
    bool tightening;
};

// Both sides start as copies of one rule, so the verdict depends only on what the edit changes.
// The edited rules then replace the whole app list on each side.
void withApp(Rules& old, Rules& proposed, const std::function<void(AppRule&, AppRule&)>& edit) {
    AppRule o = app("mac:/Applications/Game.app");
    AppRule n = o;
    edit(o, n);
    old.apps = {o};
    proposed.apps = {n};
}

// The old wind-down is switched on first, because one that is off demands nothing of the new one.
// The proposed side is copied after that and is the only one edited, so each case measures one
// change against the default window 1320-390, mode ember and brightness 0.5.
void withWindDown(Rules& old, Rules& proposed, const std::function<void(WindDown&)>& edit) {
    old.windDown.enabled = true;
    proposed.windDown = old.windDown;
    edit(proposed.windDown);
}

// Some rows show orders that aren't obvious. For resetMinutes a longer period is stricter and 0 is
// the strictest: 10080 to 0 passes, 10080 to 4320 fails. An absent reset ranks below 0 but not
// below 60. The paper lock allows a tiny drop, so 0.5 to 0.49995 passes while 0.4 fails, and NaN
// on either side fails.
TEST(Tightening, EachLimitMustHoldAtLeastAsStrictly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"defaults against themselves", [](Rules&, Rules&) {}, true},
        {"equal full values",
         [](Rules& o, Rules& n) {
             o.apps = {app("a")};
             o.sites = {site("shop.example")};
             o.windDown.enabled = true;
             o.paperLock = PaperLock{0.5};
             o.resetMinutes = 4320;
             // The copy comes last so that the proposed value receives all the settings made
             // above.
             n = o;
         },
         true},
        // Application rules
        {"rule added", [](Rules&, Rules& n) { n.apps = {app("a")}; }, true},
        {"rule dropped", [](Rules& o, Rules&) { o.apps = {app("a")}; }, false},
        {"name changed",
         [](Rules& o, Rules& n) { withApp(o, n, [](AppRule&, AppRule& x) { x.name = "Other"; }); },
         true},
        {"blockAlways dropped",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 a.blockAlways = true;
                 b.blockAlways = false;
             });
         },
         false},
        {"blockInWindDown added",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule&, AppRule& b) { b.blockInWindDown = true; });
         },
         true},
        {"allowance 60 to 45",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 a.dailyMinutes = 60;
                 b.dailyMinutes = 45;
             });
         },
         true},
        {"allowance 60 to 90",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 a.dailyMinutes = 60;
                 b.dailyMinutes = 90;
             });
         },
         false},
        {"allowance 60 to none",
         [](Rules& o, Rules& n) {
             // No allowance means no limit on time, so removing it loosens the rule.
             withApp(o, n, [](AppRule& a, AppRule&) { a.dailyMinutes = 60; });
         },
         false},
        {"allowance none to any",
         [](Rules& o, Rules& n) {
             // Any allowance is stricter than none, even one of 100000 minutes, which is longer
             // than a day.
             withApp(o, n, [](AppRule&, AppRule& b) { b.dailyMinutes = 100000; });
         },
         true},
        {"window 1320-390 to 1260-420",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 // A start later than the end runs past midnight: 22:00-06:30 lies wholly inside
                 // 21:00-07:00, so no blocked minute is lost.
                 a.blockFrom = 1320, a.blockTo = 390, b.blockFrom = 1260, b.blockTo = 420;
             });
         },
         true},
        {"window 1320-390 to 1380-390",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 // Starting at 23:00 instead of 22:00 frees 60 minutes, which is enough to fail
                 // even though the end is the same.
                 a.blockFrom = 1320, a.blockTo = 390, b.blockFrom = 1380, b.blockTo = 390;
             });
         },
         false},
        {"window 1320-390 to one without its end",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 // A window with only one end doesn't stand in for a complete one, even when the
                 // start is unchanged.
                 a.blockFrom = 1320, a.blockTo = 390, b.blockFrom = 1320;
             });
         },
         false},
        {"old with only blockFrom",
         [](Rules& o, Rules& n) {
             // A lone start in the old rule sets no window, so the new rule has nothing to keep.
             withApp(o, n, [](AppRule& a, AppRule&) { a.blockFrom = 1320; });
         },
         true},
        {"empty window 600-600 to 0-1",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 // Equal ends cover no minute at all, so any complete window holds at least as
                 // much, even one that lies elsewhere.
                 a.blockFrom = 600, a.blockTo = 600, b.blockFrom = 0, b.blockTo = 1;
             });
         },
         true},
        {"empty window 600-600 to one without blockFrom",
         [](Rules& o, Rules& n) {
             withApp(o, n, [](AppRule& a, AppRule& b) {
                 // An old window that covers nothing still requires both ends in the new rule; the
                 // coverage is compared only between complete windows.
                 a.blockFrom = 600, a.blockTo = 600, b.blockTo = 600;
             });
         },
         false},
        {"only the first rule with the id counts",
         [](Rules& o, Rules& n) {
             AppRule strict = app("a");
             strict.blockAlways = true;
             o.apps = {strict};
             // The lax rule comes first and is the one compared, so the strict duplicate behind it
             // can't make up for it.
             n.apps = {app("a"), strict};
         },
         false},
        {"ids compare exactly",
         [](Rules& o, Rules& n) {
             o.apps = {app("a")};
             // Ids that differ only in case are different rules, so this reads as one rule dropped
             // and another added.
             n.apps = {app("A")};
         },
         false},
        // Site rules
        {"site added", [](Rules&, Rules& n) { n.sites = {site("shop.example")}; }, true},
        {"site dropped", [](Rules& o, Rules&) { o.sites = {site("shop.example")}; }, false},
        {"site hosts are not normalised",
         [](Rules& o, Rules& n) {
             o.sites = {site("shop.example")};
             // A host in another case counts as a different site here, so hosts need to be in one
             // form before they are compared.
             n.sites = {site("Shop.Example")};
         },
         false},
        {"site flag dropped",
         [](Rules& o, Rules& n) {
             o.sites = {site("shop.example")};
             o.sites[0].blockInFocus = true;
             n.sites = {site("shop.example")};
         },
         false},
        // Wind-down
        {"old wind-down off, new anything",
         [](Rules&, Rules& n) {
             // With the old wind-down off, none of its settings are compared, so even full
             // brightness and a longer allowed list pass.
             n.windDown.mode = "color";
             n.windDown.brightness = 1;
             n.windDown.allowed = {"builtin:settings"};
         },
         true},
        {"wind-down switched off",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.enabled = false; }); },
         false},
        {"mode ember to amber",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.mode = "amber"; }); },
         false},
        {"brightness 0.5 to 0.4",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.brightness = 0.4; }); },
         true},
        {"brightness 0.5 to 0.6",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.brightness = 0.6; }); },
         false},
        {"window widened",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.start = 1200; }); }, true},
        {"window narrowed",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.end = 300; }); }, false},
        {"dnd dropped",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.dnd = false; }); }, false},
        {"grayscale dropped",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.grayscale = false; }); },
         false},
        {"onlyAllowed added",
         [](Rules& o, Rules& n) { withWindDown(o, n, [](WindDown& w) { w.onlyAllowed = true; }); },
         true},
        {"allowed entry added",
         [](Rules& o, Rules& n) {
             // The allowed list is compared even though onlyAllowed isn't switched on in this
             // case, so a new entry always counts as loosening here.
             withWindDown(o, n, [](WindDown& w) { w.allowed.push_back("builtin:settings"); });
         },
         false},
        {"allowed entry removed",
         [](Rules& o, Rules& n) {
             withWindDown(o, n, [](WindDown& w) { w.allowed = {"builtin:library"}; });
         },
         true},
        {"allowed as a set",
         [](Rules& o, Rules& n) {
             // The old list also has two entries, but only membership matters: the repeated entry
             // was already allowed and nothing new appears.
             withWindDown(o, n, [](WindDown& w) {
                 w.allowed = {"builtin:library", "builtin:library"};
             });
         },
         true},
        // Switches, delay, reset period, grace
        {"lockSystemTools dropped", [](Rules& o, Rules&) { o.lockSystemTools = true; }, false},
        {"blockOtherBrowsers dropped", [](Rules&, Rules& n) { n.blockOtherBrowsers = false; },
         false},
        {"keepAlive dropped", [](Rules&, Rules& n) { n.keepAlive = false; }, false},
        {"lockSystemTools added", [](Rules&, Rules& n) { n.lockSystemTools = true; }, true},
        {"unlock delay 10 to 5", [](Rules&, Rules& n) { n.unlockDelayMinutes = 5; }, false},
        {"unlock delay 10 to 25", [](Rules&, Rules& n) { n.unlockDelayMinutes = 25; }, true},
        {"reset absent to 0", [](Rules&, Rules& n) { n.resetMinutes = 0; }, true},
        {"reset 0 to absent", [](Rules& o, Rules&) { o.resetMinutes = 0; }, false},
        {"reset 10080 to 4320",
         [](Rules& o, Rules& n) { o.resetMinutes = 10080, n.resetMinutes = 4320; }, false},
        {"reset 10080 to 0", [](Rules& o, Rules& n) { o.resetMinutes = 10080, n.resetMinutes = 0; },
         true},
        {"reset 60 to absent", [](Rules& o, Rules&) { o.resetMinutes = 60; }, true},
        {"grace minutes 5 to 10", [](Rules&, Rules& n) { n.graceMinutes = 10; }, false},
        {"grace per day 1 to 0", [](Rules&, Rules& n) { n.gracePerDay = 0; }, true},
        // Paper lock
        {"lock 0.5 to 0.49995",
         [](Rules& o, Rules& n) { o.paperLock = PaperLock{0.5}, n.paperLock = PaperLock{0.49995}; },
         true},
        {"lock 0.5 to 0.4",
         [](Rules& o, Rules& n) { o.paperLock = PaperLock{0.5}, n.paperLock = PaperLock{0.4}; },
         false},
        {"lock 0.5 to none", [](Rules& o, Rules&) { o.paperLock = PaperLock{0.5}; }, false},
        {"lock 0.5 to 0.75",
         [](Rules& o, Rules& n) { o.paperLock = PaperLock{0.5}, n.paperLock = PaperLock{0.75}; },
         true},
        {"lock added", [](Rules&, Rules& n) { n.paperLock = PaperLock{0.25}; }, true},
        {"lock NaN to 1",
         [nan](Rules& o, Rules& n) { o.paperLock = PaperLock{nan}, n.paperLock = PaperLock{1}; },
         false},
        {"lock 0.5 to NaN",
         [nan](Rules& o, Rules& n) { o.paperLock = PaperLock{0.5}, n.paperLock = PaperLock{nan}; },
         false},
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case keep one edit from leaking into the next. An edit that
        // touches one side is therefore measured against the defaults on the other, such as an
        // unlock delay of 10.
        Rules old;
        Rules proposed;
        c.edit(old, proposed);
        EXPECT_EQ(LimitsLogic::isTightening(proposed, old), c.tightening) << c.name;
    }
}

}  // namespace
