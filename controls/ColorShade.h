#pragma once
// Colour helpers of the house controls: colours as stored by the program
// (an integer $00BBGGRR) and the luminance shift used for gradients and frame
// lines (hue, luminance and saturation on a 0..240 scale; the luminance is
// moved by the given amount and clamped).

#include <QColor>

QColor ColorFromTColor(int value);
int TColorFromColor(const QColor& color);

// The colour with its HLS luminance moved by `amount` (-240..240).
QColor ShiftLuminance(const QColor& color, int amount);
