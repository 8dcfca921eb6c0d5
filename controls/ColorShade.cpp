/*
 * Lightens or darkens a colour by way of hue, luminance and saturation held as integers from 0 to
 * 240. The conversions round or truncate, so even a shift of 0 may move a channel: grey 128 gets
 * luminance 120 and comes back as 127.
 */
#include "controls/ColorShade.h"

#include <algorithm>

namespace {

constexpr int HlsMax = 240;
constexpr int RgbMax = 255;

void rgbToHls(int r, int g, int b, int& h, int& l, int& s)
{
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    l = ((cMax + cMin) * HlsMax + RgbMax) / (2 * RgbMax);
    if (cMax == cMin) {
        s = 0;
        // Any hue would do for a grey, as hlsToRgb ignores it at saturation 0. Returning here also
        // avoids dividing by a zero diff.
        h = HlsMax * 2 / 3;   // undefined hue
        return;
    }
    const int sum = cMax + cMin;
    const int diff = cMax - cMin;
    if (l <= HlsMax / 2)
        s = (diff * HlsMax + sum / 2) / sum;
    else
        s = (diff * HlsMax + (2 * RgbMax - sum) / 2) / (2 * RgbMax - sum);
    // Each value is a channel's distance below the maximum, scaled to 0 to 40, a sixth of the hue
    // circle.
    const int rd = ((cMax - r) * (HlsMax / 6) + diff / 2) / diff;
    const int gd = ((cMax - g) * (HlsMax / 6) + diff / 2) / diff;
    const int bd = ((cMax - b) * (HlsMax / 6) + diff / 2) / diff;
    if (r == cMax) h = bd - gd;
    else if (g == cMax) h = HlsMax / 3 + rd - bd;
    else h = 2 * HlsMax / 3 + gd - rd;
    if (h < 0) h += HlsMax;
    if (h > HlsMax) h -= HlsMax;
}

int hueToRgb(int n1, int n2, int hue)
{
    if (hue < 0) hue += HlsMax;
    if (hue > HlsMax) hue -= HlsMax;
    if (hue < HlsMax / 6) return n1 + ((n2 - n1) * hue + HlsMax / 12) / (HlsMax / 6);
    if (hue < HlsMax / 2) return n2;
    if (hue < HlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (HlsMax * 2 / 3 - hue) + HlsMax / 12) / (HlsMax / 6);
    return n1;
}

QColor hlsToRgb(int h, int l, int s)
{
    if (s == 0) {
        const int v = l * RgbMax / HlsMax;
        return QColor(v, v, v);
    }
    // m1 and m2 are the lowest and highest channel levels. Pure red (0, 120, 240) gives 0 and 240,
    // hence 255, 0, 0.
    const int m2 = l <= HlsMax / 2 ? (l * (HlsMax + s) + HlsMax / 2) / HlsMax
                                   : l + s - (l * s + HlsMax / 2) / HlsMax;
    const int m1 = 2 * l - m2;
    const auto channel = [&](int hue) {
        return std::clamp((hueToRgb(m1, m2, hue) * RgbMax + HlsMax / 2) / HlsMax, 0, 255);
    };
    return QColor(channel(h + HlsMax / 3), channel(h), channel(h - HlsMax / 3));
}

} // namespace

QColor ColorFromTColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int TColorFromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor ShiftLuminance(const QColor& color, int amount)
{
    int h, l, s;
    rgbToHls(color.red(), color.green(), color.blue(), h, l, s);
    // At luminance 0 or 240 the result is black or white whatever the hue.
    return hlsToRgb(h, std::clamp(l + amount, 0, HlsMax), s);
}
