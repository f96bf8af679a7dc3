/*
 * Checks the easing curves against a table of reference values and at the ends of their range.
 * Both tests walk the same rows, so a curve is covered only once it has a row in kRows. The first
 * test compares five samples within a tolerance, and the second demands exact ends and clamped
 * input.
 */
#include <gtest/gtest.h>

#include "platform/tween/ease.h"

using engine::Ease;

namespace {

// The position in the array is the only link to time: at[i] belongs to ts[i] in the first test, so
// the two orders must change together. For OutQuad, at[1] is 1 - 0.75 * 0.75 = 0.4375.
struct EaseRow {
  Ease ease;
  float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Values of the standard closed forms, computed apart from the engine.
const EaseRow kRows[] = {
    {Ease::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {Ease::InSine, {0.0f, 0.07612047f, 0.2928932f, 0.6173166f, 1.0f}},
    {Ease::OutSine, {0.0f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0f}},
    {Ease::InOutSine, {0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f}},
    {Ease::InQuad, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {Ease::OutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {Ease::InOutQuad, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {Ease::InCubic, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
    {Ease::OutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {Ease::InOutCubic, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
    {Ease::InQuart, {0.0f, 0.00390625f, 0.0625f, 0.3164062f, 1.0f}},
    {Ease::OutQuart, {0.0f, 0.6835938f, 0.9375f, 0.9960938f, 1.0f}},
    {Ease::InOutQuart, {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
    {Ease::InQuint, {0.0f, 0.0009765625f, 0.03125f, 0.2373047f, 1.0f}},
    {Ease::OutQuint, {0.0f, 0.7626953f, 0.96875f, 0.9990234f, 1.0f}},
    {Ease::InOutQuint, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {Ease::InExpo, {0.0f, 0.005524272f, 0.03125f, 0.1767767f, 1.0f}},
    {Ease::OutExpo, {0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f}},
    {Ease::InOutExpo, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {Ease::InCirc, {0.0f, 0.03175416f, 0.1339746f, 0.3385622f, 1.0f}},
    {Ease::OutCirc, {0.0f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0f}},
    {Ease::InOutCirc, {0.0f, 0.0669873f, 0.5f, 0.9330127f, 1.0f}},
    {Ease::InElastic, {0.0f, -0.005524272f, -0.015625f, 0.08838835f, 1.0f}},
    {Ease::OutElastic, {0.0f, 0.9116117f, 1.015625f, 1.005524f, 1.0f}},
    {Ease::InOutElastic, {0.0f, 0.01196944f, 0.5f, 0.9880306f, 1.0f}},
    {Ease::InBack, {0.0f, -0.06413656f, -0.0876975f, 0.1825903f, 1.0f}},
    {Ease::OutBack, {0.0f, 0.8174097f, 1.087697f, 1.064137f, 1.0f}},
    {Ease::InOutBack, {0.0f, -0.09968184f, 0.5f, 1.099682f, 1.0f}},
    {Ease::InBounce, {0.0f, 0.02734375f, 0.234375f, 0.5273438f, 1.0f}},
    {Ease::OutBounce, {0.0f, 0.4726562f, 0.765625f, 0.9726562f, 1.0f}},
    {Ease::InOutBounce, {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
};

TEST(Ease, EveryCurveMatchesItsStandardFormula) {
  const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  // The tolerance leaves room for float rounding and for the table's seven or so digits.
  for (const EaseRow& row : kRows)
    for (int i = 0; i < 5; i++)
      EXPECT_NEAR(engine::EaseValue(row.ease, ts[i]), row.at[i], 2e-6f)
          << "ease " << static_cast<int>(row.ease) << " at t=" << ts[i];
}

TEST(Ease, EndsAreExactAndOutsideIsClamped) {
  for (const EaseRow& row : kRows) {
    // The plain InExpo formula, 2^(10(t - 1)), gives about 0.00098 at t = 0, so an exact zero
    // needs the end handled apart.
    EXPECT_EQ(engine::EaseValue(row.ease, 0), 0.0f);
    EXPECT_EQ(engine::EaseValue(row.ease, 1), 1.0f);
    // Time is clamped, not the result: InQuad would give 4 at t = -2, while InBack must still dip
    // to about -0.088 at t = 0.5.
    EXPECT_EQ(engine::EaseValue(row.ease, -2), 0.0f);
    EXPECT_EQ(engine::EaseValue(row.ease, 3), 1.0f);
  }
}

}  // namespace
