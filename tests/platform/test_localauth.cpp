// LocalAuthentication's policy check.
#include "platform/LocalAuth.h"

#include <gtest/gtest.h>

#include "host/State.h"
#include "support/HostFixture.h"

namespace {

namespace la = platform::localauth;

class LocalAuthTest : public mirltest::HostFixture {};

// Without biometrics the two policies that name them fail, while plain owner authentication still
// passes.
TEST_F(LocalAuthTest, BiometricPoliciesFollowTheMachine) {
    EXPECT_TRUE(la::canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometricsOrWatch));
    host::set("biometrics", false);
    EXPECT_FALSE(la::canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometricsOrWatch));
    EXPECT_FALSE(la::canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics));
    EXPECT_TRUE(la::canEvaluatePolicy(la::kPolicyDeviceOwnerAuthentication));
    // The setting must be a boolean. The text "yes" does not count as true, so a badly typed value
    // reads as a machine without biometrics.
    host::set("biometrics", "yes");
    EXPECT_FALSE(la::canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics));
    EXPECT_FALSE(la::canEvaluatePolicy(99));
}

}  // namespace
