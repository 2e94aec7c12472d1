/*
 * Decides by policy number whether authentication can be evaluated, reading the host's state just
 * for the policies that need biometrics.
 */
#include "platform/LocalAuth.h"

#include "host/State.h"
#include "host/Values.h"

namespace platform::localauth {

bool canEvaluatePolicy(int policy) {
    switch (policy) {
        case kPolicyDeviceOwnerAuthentication:
            return true;
        case kPolicyDeviceOwnerAuthenticationWithBiometrics:
        case kPolicyDeviceOwnerAuthenticationWithBiometricsOrWatch: {
            const auto state = host::view();
            // A missing or non-boolean flag counts as no biometrics.
            return host::values::boolean(host::values::member(*state, "biometrics")) == true;
        }
        default:
            return false;
    }
}

}  // namespace platform::localauth
