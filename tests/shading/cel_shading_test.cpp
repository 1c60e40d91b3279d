// The shading arithmetic: matrices, the normal rotation and the shade levels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "cel_shading.h"
#include "view_rotation.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
const Vector4 kLight{0.0f, 0.0f, 1.0f, 1.0f};

Matrix4 ViewRotation(float yDegrees, float xDegrees) {
    Matrix4 view;
    SetViewRotation(view, yDegrees, xDegrees);
    return view;
}

// The thresholds are the floats nearest 0.2 and 0.6, a little above the
// doubles: a shade value between the two is still below the threshold.
TEST(ShadeLevel, BandsAndThresholds) {
    const struct {
        double d;
        float level;
    } cases[] = {
        {-1.0, 0.0f}, {0.0, 0.0f}, {0.1999999, 0.0f}, {0.2, 0.0f}, {0.2f, 0.3f}, {0.3, 0.3f},
        {0.5999999, 0.3f}, {0.6, 0.3f}, {0.6f, 0.6f}, {1.0, 0.6f}, {1e30, 0.6f}, {-kInfinity, 0.0f},
        {kInfinity, 0.6f}, {std::nan(""), 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadeLevel(c.d), c.level) << "d = " << c.d;
}

TEST(ShadeLevel, OfNormalsUnrotated) {
    Matrix4 identity;
    identity.SetIdentity();
    const struct {
        Vector4 normal;
        float level;
    } cases[] = {
        {{0, 0, 1, 1}, 0.6f},   {{0, 0, 0.5f, 1}, 0.3f},  // not normalised
        {{0, 0, 0.2f, 1}, 0.3f}, {{0, 0, 0.6f, 1}, 0.6f},  // on a threshold: the higher level
        {{0, 0, 0.19f, 1}, 0.0f}, {{0, 0, 0.59f, 1}, 0.3f}, {{0, 0, 3, 1}, 0.6f},
        {{0, 0, 0, 1}, 0.0f},    {{0, 0, -1, 1}, 0.0f},    {{5, 5, 0, 1}, 0.0f},
        {{kNaN, 0, 1, 1}, 0.0f},  // a NaN anywhere poisons the product
        {{0, 0, kNaN, 1}, 0.0f},
        {{0, 0, 1, 0}, 0.6f},     {{0, 0, 1, 123.0f}, 0.6f},  // a finite w adds nothing
        {{0, 0, 1, kInfinity}, 0.0f}, {{0, 0, 1, kNaN}, 0.0f},  // 0 * inf is NaN
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShadeLevelOfNormal(c.normal, identity, kLight), c.level)
            << "normal (" << c.normal.x << ", " << c.normal.y << ", " << c.normal.z << ", "
            << c.normal.w << ")";
    }
}

// The product order shows: reversed, the two 90-degree levels would swap.
TEST(ShadeLevel, OfNormalsTurnedByTheView) {
    const struct {
        float yDegrees, xDegrees;
        Vector4 normal;
        float level;
    } cases[] = {
        {60, 0, {0, 0, 1, 1}, 0.3f},   // turned to about (0.866, 0, 0.5)
        {0, 80, {0, 0, 1, 1}, 0.0f},   // turned to about (0, -0.985, 0.174)
        {90, 90, {-1, 0, 0, 1}, 0.6f}, // turned to (0, 0, 1)
        {90, 90, {0, 1, 0, 1}, 0.0f},  // turned to (1, 0, 0)
        {0, 90, {0, 1, 0, 1}, 0.6f},   // a top face tipped toward the viewer
        {360, 0, {0, 0, 1, 1}, 0.6f},
        {180, 0, {0, 0, 1, 1}, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShadeLevelOfNormal(c.normal, ViewRotation(c.yDegrees, c.xDegrees), kLight), c.level)
            << "Y " << c.yDegrees << ", X " << c.xDegrees;
    }
}

// The level as the shade table defines it: Transform, then the light dotted
// with the turned normal in double, x, y, z in that order from 0.
float PlainLevel(const Vector4& normal, const Matrix4& rotation, const Vector4& light) {
    const Vector4 t = rotation.Transform(normal);
    double d = 0.0;
    d += double(light.x) * t.x;
    d += double(light.y) * t.y;
    d += double(light.z) * t.z;
    return ShadeLevel(d);
}

// The drawing's written-out product gives the plain product's level for
// every angle the keys reach, on normals at and around the thresholds, not
// normalised, with NaN and infinities, and on many random ones.
TEST(ShadeLevel, FastPathGivesThePlainLevelEverywhere) {
    std::vector<Vector4> normals = {
        {0, 0, 1, 1}, {0, 0, 0.2f, 1}, {0, 0, 0.6f, 1}, {0, 0, -1, 1}, {0, 0, 0, 1}, {0, 0, -0.0f, 1},
        {3, -4, 5, 1}, {0.3f, 0.3f, 0.3f, 0}, {1e-30f, 1e30f, -1e30f, 1}, {kNaN, 0, 1, 1}, {0, kNaN, 0, 1},
        {0, 0, 1, kNaN}, {0, 0, 1, kInfinity}, {kInfinity, 0, 0, 1}, {-kInfinity, kInfinity, 0, 1},
        {0, 0, 1, -7.5f},
    };
    for (float z : {0.2f, 0.6f}) {  // the floats on either side of each threshold
        normals.push_back({0, 0, std::nextafter(z, 0.0f), 1});
        normals.push_back({0, 0, std::nextafter(z, 1.0f), 1});
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> component(-1.5f, 1.5f);
    for (int i = 0; i < 400; ++i) normals.push_back({component(random), component(random), component(random), 1});

    const Vector4 lights[] = {kLight, {0.3f, -0.2f, 0.9f, 1}, {0, 0, kInfinity, 1}};
    int mismatches = 0, compared = 0;
    for (const Vector4& light : lights) {
        for (int y = 0; y <= 360; y += 10) {
            for (int x = 0; x <= 360; x += 10) {
                const Matrix4 view = ViewRotation(float(y), float(x));
                const NormalShader shader(view, light);
                // Normals whose shade value falls within a few float steps of
                // each threshold under this view: along the light turned back
                // by the view, scaled to the threshold.
                std::vector<Vector4> nearThresholds;
                const double back[3] = {
                    double(light.x) * view.m[0] + double(light.y) * view.m[4] + double(light.z) * view.m[8],
                    double(light.x) * view.m[1] + double(light.y) * view.m[5] + double(light.z) * view.m[9],
                    double(light.x) * view.m[2] + double(light.y) * view.m[6] + double(light.z) * view.m[10]};
                const double length2 = back[0] * back[0] + back[1] * back[1] + back[2] * back[2];
                for (double threshold : {0.2, 0.6}) {
                    for (int step = -40; step <= 40; ++step) {
                        const double scale = threshold * (1 + step * 4e-8) / length2;
                        nearThresholds.push_back(
                            {float(scale * back[0]), float(scale * back[1]), float(scale * back[2]), 1});
                    }
                }
                for (const std::vector<Vector4>* set : {&normals, &nearThresholds})
                for (const Vector4& n : *set) {
                    ++compared;
                    const float plain = PlainLevel(n, view, light);
                    if (shader.LevelOf(n) == plain && ShadeLevelOfNormal(n, view, light) == plain) continue;
                    if (++mismatches <= 10)
                        ADD_FAILURE() << "Y " << y << ", X " << x << ", normal (" << n.x << ", " << n.y << ", "
                                      << n.z << ", " << n.w << "): plain level " << plain;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << compared;
}

TEST(Matrix4, SettersWriteWholeRotations) {
    Matrix4 m;
    for (float& element : m.m) element = 7.0f;
    m.SetIdentity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    const float a = 0.5f;
    const float c = float(std::cos(double(a))), s = float(std::sin(double(a)));
    for (float& element : m.m) element = 7.0f;
    m.SetRotationX(a);
    const float x[16] = {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], x[i]) << i;
    for (float& element : m.m) element = 7.0f;
    m.SetRotationY(a);
    const float y[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], y[i]) << i;
}

TEST(Matrix4, MultiplyByIsThisTimesOther) {
    Matrix4 r, m;
    r.SetRotationY(0.7f);
    m.SetIdentity();
    m.MultiplyBy(r);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], r.m[i]) << i;

    const float a = 0.4f, b = 1.1f;
    Matrix4 x;
    x.SetRotationX(b);
    m.SetRotationY(a);
    m.MultiplyBy(x);
    const float expected = float(double(std::sin(a)) * double(std::sin(b)));
    EXPECT_NEAR(m.m[1], expected, 1e-6) << "row 0 of Ry times column 1 of Rx";
    EXPECT_EQ(m.m[4], 0.0f);
}

TEST(Matrix4, TransformUsesAllFourComponents) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = float(i + 1);
    const Vector4 out = m.Transform(Vector4{1, 2, 3, 4});
    EXPECT_EQ(out.x, 1 * 1 + 2 * 2 + 3 * 3 + 4 * 4);
    EXPECT_EQ(out.y, 5 * 1 + 6 * 2 + 7 * 3 + 8 * 4);
    EXPECT_EQ(out.z, 9 * 1 + 10 * 2 + 11 * 3 + 12 * 4);
    EXPECT_EQ(out.w, 13 * 1 + 14 * 2 + 15 * 3 + 16 * 4);
}

}  // namespace
