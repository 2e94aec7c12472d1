/*
 * Changes the simulated machine's state between calls and checks when a light level is reported:
 * the sensor must be present, the stored level a number, and a built-in display awake.
 */
#include <gtest/gtest.h>

#include "host/State.h"
#include "platform/LightSensor.h"
#include "support/HostFixture.h"

namespace {

class LightSensorTest : public mirltest::HostFixture {};

TEST_F(LightSensorTest, ReadsTheSensorBehindAnAwakeBuiltInDisplay) {
    EXPECT_TRUE(platform::lightsensor::available());
    EXPECT_EQ(platform::lightsensor::lux(), 200.0);
    host::set("ambientLight.lux", -3);
    EXPECT_EQ(platform::lightsensor::lux(), 0.0) << "negative reads as 0";
    host::set("ambientLight.lux", "bright");
    EXPECT_FALSE(platform::lightsensor::lux());
    // A valid level goes back first, so the missing reading below is due to the sleeping screens
    // alone.
    host::set("ambientLight.lux", 40);
    host::set("screensAsleep", true);
    EXPECT_FALSE(platform::lightsensor::lux()) << "no awake built-in display";
    host::set("screensAsleep", false);
    host::set("displays[0].builtin", false);
    EXPECT_FALSE(platform::lightsensor::lux());
}

TEST_F(LightSensorTest, AbsentSensor) {
    host::set("ambientLight.sensor", false);
    EXPECT_FALSE(platform::lightsensor::available());
    EXPECT_FALSE(platform::lightsensor::lux());
}

}  // namespace
