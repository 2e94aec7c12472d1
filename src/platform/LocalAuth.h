#pragma once
// LocalAuthentication's policy check (LAContext canEvaluatePolicy:error:), over the simulated
// Mac's "biometrics". An unknown policy cannot be evaluated.
namespace platform::localauth {

inline constexpr int kPolicyDeviceOwnerAuthenticationWithBiometrics = 1;
inline constexpr int kPolicyDeviceOwnerAuthentication = 2;
inline constexpr int kPolicyDeviceOwnerAuthenticationWithBiometricsOrWatch = 4;

// Policy 2 (the password) always can; policies 1 and 4 only while Touch ID or a paired watch is
// there.
bool canEvaluatePolicy(int policy);

}  // namespace platform::localauth
