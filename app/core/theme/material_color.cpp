/*
 * Converts 8-bit ARGB colours to CAM16 hue and chroma and to L* tone, and solves the reverse: an
 * sRGB colour for a wanted hue, chroma and tone. The forward path linearizes the channels, maps
 * them through XYZ into cone responses, and adapts them under one fixed ViewingConditions built on
 * first use. solveToArgb first inverts CAM16 by Newton iteration on J. If that result falls
 * outside sRGB, it bisects along the sRGB cube surface at the target Y, which keeps hue and tone
 * and lowers chroma. TonalPalette, CorePalette and Scheme are built on top: a seed's hue and
 * chroma give six palettes, and each scheme role takes one tone of one palette.
 */
#include "app/core/theme/material_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace velmo::material {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// sRGB (linear, 0–100) → CIE XYZ (D65, 0–100).
constexpr Mat3 kXyzFromLinrgb = {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
// CIE XYZ → CAM16 cone responses.
constexpr Mat3 kCam16FromXyz = {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};
// Scaled so that Y is 100, which matches the middle row of kXyzFromLinrgb summing to 1: linear
// white (100, 100, 100) maps to Y = 100.
constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};
// These are the CIE L* constants. Below epsilon, labF replaces the cube root with a line, and
// labInvF mirrors that, so the two functions invert each other across the break.
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

Vec3 mul(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Mat3 mul(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// Computes the adjugate divided by the determinant. It is called only once, to invert
// scaledDiscountFromLinrgb in make().
Mat3 inverse(const Mat3& m) {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    return {{
        {A / det, -(b * i - c * h) / det, (b * f - c * e) / det},
        {B / det, (a * i - c * g) / det, -(a * f - c * d) / det},
        {C / det, -(a * h - b * g) / det, (a * e - b * d) / det},
    }};
}

double signum(double x) {
    return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0;
}

// fmod keeps the sign of its argument, so -30 stays -30 and then becomes 330; 720 becomes 0.
double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Adding 8π lifts any input above -8π to a positive value before fmod, so a difference of two
// atan2 hues, which lies in (-2π, 2π), lands in [0, 2π).
double sanitizeRadians(double angle) {
    return std::fmod(angle + kPi * 8, kPi * 2);
}

// 8-bit sRGB channel → linear 0–100.
double linearized(int channel) {
    // For example, byte 128 gives n ≈ 0.502, which is on the power branch and yields about 21.6.
    const double n = channel / 255.0;
    return (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
}

// Linear 0–100 → sRGB 0–255, unrounded.
double trueDelinearized(double linear) {
    const double n = linear / 100.0;
    return (n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055) * 255.0;
}

// Rounds and clamps, so solver output slightly below 0 or above 100 still becomes a valid byte.
int delinearized(double linear) {
    return std::clamp(int(std::round(trueDelinearized(linear))), 0, 255);
}

Argb argbFromRgb(int r, int g, int b) {
    // Alpha is always set to 0xFF; r, g and b must each be 0–255, or their bits would spill into
    // the neighbouring channel.
    return 0xFF000000u | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}

Argb argbFromLinrgb(const Vec3& linrgb) {
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 linrgbFromArgb(Argb argb) {
    return {linearized(int((argb >> 16) & 0xFF)), linearized(int((argb >> 8) & 0xFF)),
            linearized(int(argb & 0xFF))};
}

double labF(double t) {
    return t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) / 116.0;
}

double labInvF(double ft) {
    const double ft3 = ft * ft * ft;
    return ft3 > kLabEpsilon ? ft3 : (116.0 * ft - 16.0) / kLabKappa;
}

// The standard viewing conditions of HCT: D65 white, an adapting luminance of
// a mid-grey under 200 lux, an average surround, no discounting.
struct ViewingConditions {
    // These fields are filled only in make(). For example, n is the background Y over white Y,
    // about 0.184, and z is 1.48 + √n.
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;
    Mat3 scaledDiscountFromLinrgb; // linear sRGB → discounted, F_L-scaled cone responses
    Mat3 linrgbFromScaledDiscount;

    // Built once on first call; C++ static initialization makes that first call safe to race.
    static const ViewingConditions& standard() {
        static const ViewingConditions vc = make();
        return vc;
    }

private:
    static ViewingConditions make() {
        ViewingConditions v{};
        // This works out to 200/π × 18.42 / 100 ≈ 11.72.
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const Vec3 rgbW = mul(kCam16FromXyz, kWhitePointD65);
        // A surround of 2 gives f = 1.0, so c = 0.69 and nc = 1.0.
        const double f = 0.8 + surround / 10.0;
        v.c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                       : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        // With an adapting luminance of 11.72, the exponential is about 0.558, so d ≈ 1 − 0.155 =
        // 0.845, well inside the clamp.
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        v.nc = f;
        for (int i = 0; i < 3; ++i)
            v.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        v.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        v.flRoot = std::pow(v.fl, 0.25);
        v.n = yFromLstar(backgroundLstar) / kWhitePointD65[1];
        v.z = 1.48 + std::sqrt(v.n);
        v.nbb = 0.725 / std::pow(v.n, 0.2);
        v.ncb = v.nbb;
        Vec3 rgbA{};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(v.fl * v.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        v.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * v.nbb;

        Mat3 scale{};
        for (int i = 0; i < 3; ++i)
            scale[i][i] = v.rgbD[i] * v.fl / 100.0;
        // Folds the discount rgbD and the F_L scale into one matrix, so hueOf and findResultByJ
        // each need a single multiply. linrgbFromScaledDiscount is its inverse, so any change to
        // one must be made to both.
        v.scaledDiscountFromLinrgb = mul(scale, mul(kCam16FromXyz, kXyzFromLinrgb));
        v.linrgbFromScaledDiscount = inverse(v.scaledDiscountFromLinrgb);
        return v;
    }
};

double chromaticAdaptation(double component) {
    // The sign is kept separately because cone responses can be negative, and pow needs a
    // non-negative base.
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted) {
    const double a = std::abs(adapted);
    // Inverts chromaticAdaptation. The max keeps pow's base non-negative for magnitudes above 400.
    const double base = std::max(0.0, 27.13 * a / (400.0 - a));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// Y is the middle row of kXyzFromLinrgb applied to the linear channels.
double yOf(const Vec3& linrgb) {
    const Vec3& w = kXyzFromLinrgb[1];
    return w[0] * linrgb[0] + w[1] * linrgb[1] + w[2] * linrgb[2];
}

// CAM16 hue (radians) of a linear sRGB colour.
double hueOf(const Vec3& linrgb) {
    // Takes the matrix path with rgbD and F_L already folded in, then applies the same adaptation
    // and opponent axes as cam16FromArgb. The result is in (-π, π].
    const Vec3 scaled = mul(ViewingConditions::standard().scaledDiscountFromLinrgb, linrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

bool areInCyclicOrder(double a, double b, double c) {
    // True when, turning anticlockwise from a, b comes before c. For a = 350°, b = 10° and c =
    // 30°, the offsets are 20° and 40°, so the result is true.
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// ---- Solving on the surface of the sRGB cube -------------------------------
//
// A colour with the wanted hue and Y that is too chromatic for sRGB lies
// outside the cube; the best answer is the point of the cube's surface on the
// plane of constant Y with that hue. The plane cuts the cube in a polygon of
// up to six vertices: first find the polygon edge whose end hues enclose the
// target, then bisect along it, stepping on the planes where an 8-bit channel
// value changes so the result rounds to the right sRGB colour.

constexpr int kCriticalPlaneCount = 255;

// Linear values (0–100) halfway between consecutive 8-bit channel values.
const std::array<double, kCriticalPlaneCount>& criticalPlanes() {
    static const auto planes = [] {
        std::array<double, kCriticalPlaneCount> p{};
        for (int i = 0; i < kCriticalPlaneCount; ++i) {
            const double n = (i + 0.5) / 255.0;
            p[i] = (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
        }
        return p;
    }();
    return planes;
}

bool inCube(double x) {
    return 0.0 <= x && x <= 100.0;
}

// The n-th candidate vertex (0–11) of the plane Y = y on the cube's edges.
std::optional<Vec3> nthVertex(double y, int n) {
    const Vec3& k = kXyzFromLinrgb[1];
    // n / 4 picks the channel being solved: red for 0–3, green for 4–7, blue for 8–11. The low two
    // bits set the other two channels to 0 or 100. For n = 0, green and blue are 0 and red is y /
    // 0.2126, so this vertex exists only when y ≤ 21.26.
    const double first = n % 4 <= 1 ? 0.0 : 100.0;
    const double second = n % 2 == 0 ? 0.0 : 100.0;
    Vec3 v{};
    if (n < 4) {
        v = {(y - first * k[1] - second * k[2]) / k[0], first, second};
        return inCube(v[0]) ? std::optional(v) : std::nullopt;
    }
    if (n < 8) {
        v = {second, (y - second * k[0] - first * k[2]) / k[1], first};
        return inCube(v[1]) ? std::optional(v) : std::nullopt;
    }
    v = {first, second, (y - first * k[0] - second * k[1]) / k[2]};
    return inCube(v[2]) ? std::optional(v) : std::nullopt;
}

// The first valid vertex seeds both ends. The next valid vertex always replaces one end, because
// uncut is still true. After that, a vertex counts only if its hue lies between the two end hues,
// and it narrows whichever side still holds targetHue. The result is the polygon edge whose end
// hues bracket the target.
std::pair<Vec3, Vec3> bisectToSegment(double y, double targetHue) {
    Vec3 left{-1, -1, -1}, right = left;
    double leftHue = 0, rightHue = 0;
    bool initialized = false, uncut = true;
    for (int n = 0; n < 12; ++n) {
        const auto mid = nthVertex(y, n);
        if (!mid)
            continue;
        const double midHue = hueOf(*mid);
        if (!initialized) {
            left = right = *mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = *mid;
                rightHue = midHue;
            } else {
                left = *mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

Vec3 lerpOnAxis(const Vec3& from, double coordinate, const Vec3& to, int axis) {
    // t is measured on one axis only; because the segment is straight, the other coordinates
    // follow linearly. bisectToLimit skips axes where the two ends are equal, which keeps the
    // denominator non-zero.
    const double t = (coordinate - from[axis]) / (to[axis] - from[axis]);
    return {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
            from[2] + (to[2] - from[2]) * t};
}

// For each axis along which the segment changes, both ends are turned into critical-plane indices.
// The segment is then split at the middle plane until its ends sit on adjacent planes. Eight
// halvings are enough for 255 planes, because 2⁸ = 256. The midpoint of the final ends is
// returned.
Vec3 bisectToLimit(double y, double targetHue) {
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    const auto& planes = criticalPlanes();
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis])
            continue;
        int lPlane, rPlane;
        if (left[axis] < right[axis]) {
            // Taking the floor on the low end and the ceiling on the high end chooses the planes
            // at or just outside each end, so the plane range always covers the segment.
            lPlane = int(std::floor(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::ceil(trueDelinearized(right[axis]) - 0.5));
        } else {
            lPlane = int(std::ceil(trueDelinearized(left[axis]) - 0.5));
            rPlane = int(std::floor(trueDelinearized(right[axis]) - 0.5));
        }
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = lerpOnAxis(left, planes[mPlane], right, axis);
            const double midHue = hueOf(mid);
            // If the target lies between leftHue and midHue, the answer is in the left half, so
            // the right end moves in; otherwise the left end moves to mid.
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Inverts CAM16 for a lightness J found by Newton's method on Y; nothing when
// the colour falls outside sRGB.
std::optional<Argb> findResultByJ(double hueRadians, double chroma, double y) {
    const ViewingConditions& vc = ViewingConditions::standard();
    // For tone 50, Y ≈ 18.42, which gives a starting J of about 47.2.
    double j = std::sqrt(y) * 11.0; // a good first guess of J from Y
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    // At most five rounds. The last round returns its colour even if it is not within the 0.002
    // tolerance, as long as the colour is in gamut.
    for (int round = 0; round < 5; ++round) {
        const double jNorm = j / 100.0;
        // Chroma 0 or J 0 sets alpha to 0, which avoids dividing by √0.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNorm);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNorm, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const Vec3 adapted = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                              (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                              (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
        const Vec3 scaled = {inverseChromaticAdaptation(adapted[0]), inverseChromaticAdaptation(adapted[1]),
                             inverseChromaticAdaptation(adapted[2])};
        const Vec3 linrgb = mul(vc.linrgbFromScaledDiscount, scaled);
        // A negative linear channel means the colour cannot be shown in sRGB. solveToArgb then
        // falls back to bisectToLimit.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return std::nullopt;
        const double fnj = yOf(linrgb);
        if (fnj <= 0)
            return std::nullopt;
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            // The 0.01 margin allows for rounding error just above white; delinearized clamps the
            // overshoot.
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return std::nullopt;
            return argbFromLinrgb(linrgb);
        }
        // Y grows about like J squared, so 2·Y/J stands in for dY/dJ.
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return std::nullopt;
}

} // namespace

double yFromLstar(double lstar) {
    // Tone 50 gives about 18.42, and tone 100 gives 100.
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromArgb(Argb argb) {
    // Tone depends only on Y, so two colours with different hues but the same Y share a tone.
    return 116.0 * labF(yOf(linrgbFromArgb(argb)) / 100.0) - 16.0;
}

Argb argbFromLstar(double lstar) {
    // All three channels get the same byte; tone 50 gives delinearized(18.42) ≈ 119.
    const int c = delinearized(yFromLstar(lstar));
    return argbFromRgb(c, c, c);
}

// Applies rgbD and F_L channel by channel, instead of through scaledDiscountFromLinrgb. It must
// stay consistent with hueOf, because the solver uses hueOf to reach the hues this function
// reports.
Cam16 cam16FromArgb(Argb argb) {
    const ViewingConditions& vc = ViewingConditions::standard();
    const Vec3 cone = mul(kCam16FromXyz, mul(kXyzFromLinrgb, linrgbFromArgb(argb)));
    Vec3 adapted{};
    for (int i = 0; i < 3; ++i) {
        const double d = vc.rgbD[i] * cone[i];
        const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
        adapted[i] = signum(d) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;

    Cam16 cam;
    cam.hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    cam.j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    cam.q = 4.0 / vc.c * std::sqrt(cam.j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    const double huePrime = cam.hue < 20.14 ? cam.hue + 360.0 : cam.hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
    cam.chroma = alpha * std::sqrt(cam.j / 100.0);
    cam.m = cam.chroma * vc.flRoot;
    cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return cam;
}

Argb solveToArgb(double hue, double chroma, double tone) {
    // A chroma below 0.0001 or a tone at either extreme gives the grey of that tone; tone 0 is
    // black and tone 100 is white.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) / 180.0 * kPi;
    const double y = yFromLstar(tone);
    if (const auto exact = findResultByJ(hueRadians, chroma, y))
        return *exact;
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

Hct Hct::fromArgb(Argb argb) {
    // Hue and chroma come from CAM16 and tone from L*. The given argb is kept unchanged, so toArgb
    // returns it exactly.
    const Cam16 cam = cam16FromArgb(argb);
    Hct h;
    h.m_hue = cam.hue;
    h.m_chroma = cam.chroma;
    h.m_tone = lstarFromArgb(argb);
    h.m_argb = argb;
    return h;
}

Hct Hct::from(double hue, double chroma, double tone) {
    // All three values are read back from the solved colour, so chroma() can be lower than the
    // chroma asked for.
    return fromArgb(solveToArgb(hue, chroma, tone));
}

TonalPalette TonalPalette::fromArgb(Argb argb) {
    // Keeps the seed's hue and chroma but not its tone, because each tone is solved later in
    // tone().
    const Cam16 cam = cam16FromArgb(argb);
    return {cam.hue, cam.chroma};
}

CorePalette CorePalette::of(Argb seed) {
    // The order follows CorePalette's fields. Primary chroma is at least 48, secondary is 16,
    // tertiary is 24 with the hue turned by 60, neutral is 4, neutralVariant is 8, and error has
    // fixed hue 25 and chroma 84. The tertiary hue can exceed 360; solveToArgb wraps it.
    const Cam16 cam = cam16FromArgb(seed);
    return {
        {cam.hue, std::max(48.0, cam.chroma)},
        {cam.hue, 16.0},
        {cam.hue + 60.0, 24.0},
        {cam.hue, 4.0},
        {cam.hue, 8.0},
        {25.0, 84.0},
    };
}

namespace {

// Each role takes one tone of its palette: the first number in a light
// scheme, the second in a dark one.
Scheme schemeOf(Argb seed, bool dark) {
    // Scheme is filled by position, so this list must follow Scheme's field order exactly. For
    // example, the sixteenth entry is onErrorContainer, which takes tone 80 in dark mode. Shadow
    // and scrim take tone 0, which is black, in both modes.
    const CorePalette p = CorePalette::of(seed);
    auto tone = [dark](const TonalPalette& palette, double light, double darkTone) {
        return palette.tone(dark ? darkTone : light);
    };
    return {
        tone(p.primary, 40, 80),        tone(p.primary, 100, 20),       tone(p.primary, 90, 30),
        tone(p.primary, 10, 90),        tone(p.secondary, 40, 80),      tone(p.secondary, 100, 20),
        tone(p.secondary, 90, 30),      tone(p.secondary, 10, 90),      tone(p.tertiary, 40, 80),
        tone(p.tertiary, 100, 20),      tone(p.tertiary, 90, 30),       tone(p.tertiary, 10, 90),
        tone(p.error, 40, 80),          tone(p.error, 100, 20),         tone(p.error, 90, 30),
        tone(p.error, 10, 80),          tone(p.neutral, 99, 10),        tone(p.neutral, 10, 90),
        tone(p.neutral, 99, 10),        tone(p.neutral, 10, 90),        tone(p.neutralVariant, 90, 30),
        tone(p.neutralVariant, 30, 80), tone(p.neutralVariant, 50, 60), tone(p.neutralVariant, 80, 30),
        tone(p.neutral, 0, 0),          tone(p.neutral, 0, 0),          tone(p.neutral, 20, 90),
        tone(p.neutral, 95, 20),        tone(p.primary, 80, 40),
    };
}

} // namespace

// Both schemes come from the same CorePalette; only the choice of tone per role differs.
Scheme Scheme::light(Argb seed) {
    return schemeOf(seed, false);
}

Scheme Scheme::dark(Argb seed) {
    return schemeOf(seed, true);
}

} // namespace velmo::material
