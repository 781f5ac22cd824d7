/*
 * Holds three sets of colours, each split into fills, strokes, text inks, status colours,
 * backgrounds, greys and a chart palette, and built from hex literals by two constexpr helpers.
 * Light and Dark get most of their steps from one ink at falling or rising alpha, so what shows
 * depends on the surface beneath. Contrast uses opaque colours, apart from one transparent fill,
 * and repeats some of them on purpose-sensitive tokens that StateColors_p.h compares by exact
 * value. The sets don't declare the same names, so code written for one may not compile against
 * another.
 */
#pragma once

#include <QtGui/QColor>

#include <array>

/*!
    The built-in colour constants of the three themes. They only seed the theme registry; controls read
    colours through VeloraElement so that the user theme, runtime changes and per-widget overrides apply.
    Every constant is a compile-time value, so they are usable from any static initialiser.
*/
namespace ThemeColors {

namespace detail {
/// An opaque colour from 0xRRGGBB.
constexpr QColor rgb(quint32 v)
{
    // Only the low 24 bits count: 0x005FB8 gives (0, 95, 184). An eight-digit value passed here
    // would lose its top byte and take its alpha as blue.
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}
/// A colour from 0xRRGGBBAA, alpha last as the library writes it.
constexpr QColor rgba(quint32 v)
{
    // 0x005FB8E6 gives (0, 95, 184) at alpha 230, about 90%. Qt's own QRgb literals put alpha
    // first, so one pasted here unchanged would have its channels shifted.
    return QColor(int((v >> 24) & 0xFF), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}
} // namespace detail

using Palette = std::array<QColor, 12>;

namespace Light {
namespace Fill {
inline constexpr QColor AccentDefault = detail::rgb(0x005FB8);
// The accent steps keep the hue and lower the alpha, from 100% to 90% (0xE6) and 80% (0xCC), so
// the surface beneath lightens or darkens them.
inline constexpr QColor AccentSecondary = detail::rgba(0x005FB8E6);
inline constexpr QColor AccentTertiary = detail::rgba(0x005FB8CC);
inline constexpr QColor AccentDisabled = detail::rgba(0x00000025);
// The same white as BackgroundLayer, so a control filled with it on that layer has no edge but its
// stroke.
inline constexpr QColor ControlDefault = detail::rgb(0xFFFFFF);
inline constexpr QColor ControlSecondary = detail::rgba(0xF9F9F9F2);
inline constexpr QColor ControlTertiary = detail::rgba(0xF9F9F9CC);
inline constexpr QColor ControlDisabled = detail::rgba(0xF9F9F94D);
// Black at 5, 15 and 31 of 255 from here to ControlAltQuarternary: each step darkens the surface
// more, about 2%, 6% and 12%.
inline constexpr QColor ControlAltSecondary = detail::rgba(0x00000005);
inline constexpr QColor ControlAltTertiary = detail::rgba(0x0000000F);
inline constexpr QColor ControlAltQuarternary = detail::rgba(0x0000001F);
inline constexpr QColor ControlAltTransparent = detail::rgba(0xFFFFFF00);
// Alpha 0 is still a valid QColor, unlike a default-constructed one. Its black channels match
// SubtleSecondary, so a channel-by-channel fade between the two changes alpha alone.
inline constexpr QColor SubtleTransparent = detail::rgba(0x00000000);
// Secondary is the stronger of the two subtle steps, 9 of 255 against 6 for SubtleTertiary. Dark
// keeps that order; Contrast reverses it.
inline constexpr QColor SubtleSecondary = detail::rgba(0x00000009);
inline constexpr QColor SubtleTertiary = detail::rgba(0x00000006);
inline constexpr QColor SubtleDisabled = detail::rgba(0x00000000);
} // namespace Fill
namespace Stroke {
inline constexpr QColor ControlDefault = detail::rgba(0x0000000C);
inline constexpr QColor ControlSecondary = detail::rgba(0x00000029);
// At 112 of 255 over white this shows as a grey of about 143, a contrast of 3.2:1, where the two
// strokes above stay faint.
inline constexpr QColor ControlStrong = detail::rgba(0x00000070);
inline constexpr QColor ControlOnImage = detail::rgba(0x1C1C1CC4);
inline constexpr QColor CardDefault = detail::rgba(0x0000000D);
inline constexpr QColor DividerDefault = detail::rgba(0x00000014);
// Opaque, unlike the strokes above it, so it shows the same grey on any background; against white
// it reaches about 4.6:1.
inline constexpr QColor SurfaceDefault = detail::rgb(0x757575);
inline constexpr QColor FocusOuter = detail::rgba(0x000000E6);
inline constexpr QColor FocusInner = detail::rgb(0xFFFFFF);
} // namespace Stroke
namespace Text {
// The four text inks are one black at 90%, 60%, 44% and 36%. contrastRatio() ignores alpha and
// would rate them all as pure black, so pass them through blendedOver() with their surface first.
inline constexpr QColor Primary = detail::rgba(0x000000E6);
inline constexpr QColor Secondary = detail::rgba(0x0000009A);
inline constexpr QColor Tertiary = detail::rgba(0x00000070);
inline constexpr QColor Disabled = detail::rgba(0x0000005C);
inline constexpr QColor OnAccentPrimary = detail::rgb(0xFFFFFF);
inline constexpr QColor OnAccentSecondary = detail::rgba(0xFFFFFFCC);
inline constexpr QColor OnAccentTertiary = detail::rgba(0xFFFFFFB3);
inline constexpr QColor OnAccentDisabled = detail::rgba(0xFFFFFF80);
// Darker than Fill::AccentDefault because it is read as text: about 10:1 on white, against 6.3:1
// for the fill.
inline constexpr QColor AccentPrimary = detail::rgb(0x003E92);
} // namespace Text
namespace System {
// Each status has a deep ink and a pale background to go under it, and the two must change
// together: Critical on CriticalBackground gives about 4.8:1.
inline constexpr QColor Critical = detail::rgb(0xC42B1C);
inline constexpr QColor CriticalBackground = detail::rgb(0xFDE7E9);
inline constexpr QColor Caution = detail::rgb(0x9D5D00);
inline constexpr QColor CautionBackground = detail::rgb(0xFFF4CE);
inline constexpr QColor Informational = detail::rgb(0x015CDA);
inline constexpr QColor InfoBackground = detail::rgb(0xF6F6F6);
inline constexpr QColor Success = detail::rgb(0x0F7B0F);
inline constexpr QColor SuccessBackground = detail::rgb(0xDFF6DD);
} // namespace System
inline constexpr QColor BackgroundCanvas = detail::rgb(0xF3F3F3);
inline constexpr QColor BackgroundLayer = detail::rgb(0xFFFFFF);
inline constexpr QColor BackgroundLayerAlt = detail::rgb(0xF9F9F9);
inline constexpr QColor BackgroundSolid = detail::rgb(0xEEEEEE);
// Half-transparent white: over BackgroundCanvas it comes to 243 * 127/255 + 128 = 249, the 0xF9 of
// BackgroundLayerAlt.
inline constexpr QColor BackgroundLayerOverlay = detail::rgba(0xFFFFFF80);
// Higher numbers are darker, with red slightly above green and green above blue at each step. Dark
// repeats a subset of these values unchanged, so the ramp does not flip with the theme.
inline constexpr QColor Grey10 = detail::rgb(0xFAF9F8);
inline constexpr QColor Grey20 = detail::rgb(0xF3F2F1);
inline constexpr QColor Grey30 = detail::rgb(0xEDEBE9);
inline constexpr QColor Grey40 = detail::rgb(0xE1DFDD);
inline constexpr QColor Grey50 = detail::rgb(0xD2D0CE);
inline constexpr QColor Grey60 = detail::rgb(0xC8C6C4);
inline constexpr QColor Grey80 = detail::rgb(0xB3B0AD);
inline constexpr QColor Grey90 = detail::rgb(0xA19F9D);
inline constexpr QColor Grey100 = detail::rgb(0x979593);
inline constexpr QColor Grey110 = detail::rgb(0x8A8886);
inline constexpr QColor Grey120 = detail::rgb(0x797775);
inline constexpr QColor Grey130 = detail::rgb(0x605E5C);
inline constexpr QColor Grey140 = detail::rgb(0x484644);
inline constexpr QColor Grey150 = detail::rgb(0x3B3A39);
inline constexpr QColor Grey160 = detail::rgb(0x323130);
inline constexpr QColor Grey170 = detail::rgb(0x292827);
inline constexpr QColor Grey180 = detail::rgb(0x252423);
inline constexpr QColor Grey190 = detail::rgb(0x201F1E);
inline constexpr QColor Grey200 = detail::rgb(0x11100F);
// Entries are told apart by position, and the first equals the theme's AccentDefault. Palette has
// twelve slots: a thirteenth colour would not compile, while a missing one would leave an invalid
// QColor at the end.
inline constexpr Palette Charts = {
    detail::rgb(0x005FB8),
    detail::rgb(0x00BCF2),
    detail::rgb(0x2B88D8),
    detail::rgb(0x004B50),
    detail::rgb(0x00AD56),
    detail::rgb(0x007833),
    detail::rgb(0x881798),
    detail::rgb(0xB4009E),
    detail::rgb(0xE3008C),
    detail::rgb(0xD83B01),
    detail::rgb(0xEA4300),
    detail::rgb(0xFF8C00),
};
} // namespace Light

namespace Dark {
namespace Fill {
// A light accent, so the text on it has to be black: about 11.7:1, where white would give only
// 1.8:1.
inline constexpr QColor AccentDefault = detail::rgb(0x60CDFF);
inline constexpr QColor AccentSecondary = detail::rgba(0x60CDFFE6);
inline constexpr QColor AccentTertiary = detail::rgba(0x60CDFFCC);
inline constexpr QColor AccentDisabled = detail::rgba(0xFFFFFF25);
// White at low alpha lightens what lies below. Over the 0x20 canvas, Default comes to about 0x2D,
// Secondary to 0x34 and Tertiary to 0x29, so the steps go up and then down.
inline constexpr QColor ControlDefault = detail::rgba(0xFFFFFF0F);
inline constexpr QColor ControlSecondary = detail::rgba(0xFFFFFF17);
inline constexpr QColor ControlTertiary = detail::rgba(0xFFFFFF0A);
inline constexpr QColor ControlDisabled = detail::rgba(0xFFFFFF06);
inline constexpr QColor ControlAltSecondary = detail::rgba(0xFFFFFF0F);
inline constexpr QColor ControlAltTertiary = detail::rgba(0xFFFFFF14);
inline constexpr QColor ControlAltQuarternary = detail::rgba(0xFFFFFF1E);
inline constexpr QColor ControlAltTransparent = detail::rgba(0xFFFFFF00);
// White at alpha 0 rather than black, so that a channel-by-channel fade to SubtleSecondary does
// not pass through grey.
inline constexpr QColor SubtleTransparent = detail::rgba(0xFFFFFF00);
inline constexpr QColor SubtleSecondary = detail::rgba(0xFFFFFF0F);
inline constexpr QColor SubtleTertiary = detail::rgba(0xFFFFFF0A);
inline constexpr QColor SubtleDisabled = detail::rgba(0xFFFFFF00);
} // namespace Fill
namespace Stroke {
inline constexpr QColor ControlDefault = detail::rgba(0xFFFFFF11);
inline constexpr QColor ControlSecondary = detail::rgba(0xFFFFFF17);
inline constexpr QColor ControlStrong = detail::rgba(0xFFFFFF8A);
inline constexpr QColor ControlOnImage = detail::rgba(0xFFFFFF1A);
inline constexpr QColor CardDefault = detail::rgba(0xFFFFFF0A);
inline constexpr QColor DividerDefault = detail::rgba(0xFFFFFF14);
// Translucent here but opaque in Light, so code that needs the visible colour must blend it first:
// over the 0x20 canvas it shows as about 0x3A.
inline constexpr QColor SurfaceDefault = detail::rgba(0xFFFFFF1E);
inline constexpr QColor FocusOuter = detail::rgba(0xFFFFFFE6);
inline constexpr QColor FocusInner = detail::rgba(0x000000E6);
} // namespace Stroke
namespace Text {
// Opaque, while the lesser inks are the same white at 78%, 54% and 36%; comparing rgba() therefore
// tells them apart, though their red, green and blue are equal.
inline constexpr QColor Primary = detail::rgb(0xFFFFFF);
inline constexpr QColor Secondary = detail::rgba(0xFFFFFFC7);
inline constexpr QColor Tertiary = detail::rgba(0xFFFFFF8A);
inline constexpr QColor Disabled = detail::rgba(0xFFFFFF5C);
inline constexpr QColor OnAccentPrimary = detail::rgb(0x000000);
inline constexpr QColor OnAccentSecondary = detail::rgba(0x00000080);
inline constexpr QColor OnAccentTertiary = detail::rgba(0x0000004D);
inline constexpr QColor OnAccentDisabled = detail::rgba(0x00000080);
inline constexpr QColor AccentPrimary = detail::rgb(0x99EBFF);
} // namespace Text
namespace System {
// The status pairs turn round from Light: pale inks over deep backgrounds. InfoBackground is
// tinted blue here, where Light has a neutral grey.
inline constexpr QColor Critical = detail::rgb(0xFF99A4);
inline constexpr QColor CriticalBackground = detail::rgb(0x442726);
inline constexpr QColor Caution = detail::rgb(0xFCE100);
inline constexpr QColor CautionBackground = detail::rgb(0x433519);
inline constexpr QColor Informational = detail::rgb(0x60CDFF);
inline constexpr QColor InfoBackground = detail::rgb(0x1F3150);
inline constexpr QColor Success = detail::rgb(0x6CCB5F);
inline constexpr QColor SuccessBackground = detail::rgb(0x1E3C1F);
} // namespace System
inline constexpr QColor BackgroundCanvas = detail::rgb(0x202020);
inline constexpr QColor BackgroundLayer = detail::rgb(0x2C2C2C);
inline constexpr QColor BackgroundLayerAlt = detail::rgb(0x3D3D3D);
inline constexpr QColor BackgroundSolid = detail::rgb(0x1C1C1C);
// At 76 of 255 over the canvas this comes to about 0x28, between BackgroundCanvas and
// BackgroundLayer.
inline constexpr QColor BackgroundLayerOverlay = detail::rgba(0x3A3A3A4C);
inline constexpr QColor Grey10 = detail::rgb(0xFAF9F8);
inline constexpr QColor Grey20 = detail::rgb(0xF3F2F1);
inline constexpr QColor Grey30 = detail::rgb(0xEDEBE9);
inline constexpr QColor Grey40 = detail::rgb(0xE1DFDD);
inline constexpr QColor Grey50 = detail::rgb(0xD2D0CE);
inline constexpr QColor Grey60 = detail::rgb(0xC8C6C4);
inline constexpr QColor Grey90 = detail::rgb(0xA19F9D);
inline constexpr QColor Grey130 = detail::rgb(0x605E5C);
inline constexpr QColor Grey160 = detail::rgb(0x323130);
inline constexpr QColor Grey190 = detail::rgb(0x201F1E);
// The order differs from Light's, so a series that keeps its index can change hue with the theme:
// index 3 is 0x00AD56 here and 0x004B50 there.
inline constexpr Palette Charts = {
    detail::rgb(0x60CDFF),
    detail::rgb(0x00BCF2),
    detail::rgb(0x2B88D8),
    detail::rgb(0x00AD56),
    detail::rgb(0x107C10),
    detail::rgb(0x004B50),
    detail::rgb(0xFF8C00),
    detail::rgb(0xF7630C),
    detail::rgb(0xEA4300),
    detail::rgb(0xE3008C),
    detail::rgb(0xBF0077),
    detail::rgb(0xC239B3),
};
} // namespace Dark

namespace Contrast {
namespace Fill {
inline constexpr QColor AccentDefault = detail::rgb(0x1AEBFF);
// The accent steps are separate opaque colours, one lighter and one darker than the default, so
// their contrast does not depend on what is beneath.
inline constexpr QColor AccentSecondary = detail::rgb(0x65F2FF);
inline constexpr QColor AccentTertiary = detail::rgb(0x00B7C7);
// Must stay exactly equal to Text::Disabled. inkOnDisabledAccent() tests the two for equality
// before it takes the accent ink; a value one step off would fail the test and put grey on nearly
// the same grey.
inline constexpr QColor AccentDisabled = detail::rgb(0xC0C0C0);
inline constexpr QColor AccentSelected = detail::rgb(0x000000);
inline constexpr QColor ControlDefault = detail::rgb(0x000000);
inline constexpr QColor ControlSecondary = detail::rgb(0x202020);
inline constexpr QColor ControlTertiary = detail::rgb(0x404040);
inline constexpr QColor ControlDisabled = detail::rgb(0x000000);
inline constexpr QColor ControlFocus = detail::rgb(0x000000);
inline constexpr QColor ControlAltSecondary = detail::rgb(0x202020);
inline constexpr QColor ControlAltTertiary = detail::rgb(0x404040);
inline constexpr QColor SubtleTransparent = detail::rgba(0x00000000);
// Against black, contrastRatio() gives (0.0144 + 0.05) / 0.05, about 1.3, and about 2.0 for
// SubtleTertiary. Both are under the 3.0 at which stateOutline() stops drawing an outline.
inline constexpr QColor SubtleSecondary = detail::rgb(0x202020);
inline constexpr QColor SubtleTertiary = detail::rgb(0x404040);
inline constexpr QColor ButtonText = detail::rgb(0xFFFFFF);
} // namespace Fill
namespace Stroke {
// The same white as Text::Primary, which is how disabledStroke() recognises a stroke to replace.
// An almost-white value would pass through it, and a disabled control would keep its enabled
// outline.
inline constexpr QColor ControlDefault = detail::rgb(0xFFFFFF);
inline constexpr QColor ControlSecondary = detail::rgb(0xFFFFFF);
inline constexpr QColor ControlStrong = detail::rgb(0xFFFFFF);
inline constexpr QColor ControlFocused = detail::rgb(0x1AEBFF);
inline constexpr QColor CardDefault = detail::rgb(0xFFFFFF);
inline constexpr QColor DividerDefault = detail::rgb(0xFFFFFF);
inline constexpr QColor SurfaceDefault = detail::rgb(0xFFFFFF);
inline constexpr QColor FocusOuter = detail::rgb(0x1AEBFF);
inline constexpr QColor FocusInner = detail::rgb(0x000000);
inline constexpr QColor ButtonBorder = detail::rgb(0xFFFFFF);
} // namespace Stroke
namespace Text {
// Primary, Secondary and Tertiary are equal, and lesserText() relies on that to fall back to the
// disabled ink. A slightly changed Secondary would be returned as it is, hardly different from
// Primary.
inline constexpr QColor Primary = detail::rgb(0xFFFFFF);
inline constexpr QColor Secondary = detail::rgb(0xFFFFFF);
inline constexpr QColor Tertiary = detail::rgb(0xFFFFFF);
inline constexpr QColor Disabled = detail::rgb(0xC0C0C0);
inline constexpr QColor OnAccent = detail::rgb(0x000000);
inline constexpr QColor AccentPrimary = detail::rgb(0xFFFF00);
inline constexpr QColor Hyperlink = detail::rgb(0xFFFF00);
} // namespace Text
namespace System {
inline constexpr QColor Critical = detail::rgb(0xFF99A4);
// All four status backgrounds are black, so the status shows in the ink alone.
inline constexpr QColor CriticalBackground = detail::rgb(0x000000);
inline constexpr QColor Caution = detail::rgb(0xFFFF00);
inline constexpr QColor CautionBackground = detail::rgb(0x000000);
inline constexpr QColor Informational = detail::rgb(0x1AEBFF);
inline constexpr QColor InfoBackground = detail::rgb(0x000000);
inline constexpr QColor Success = detail::rgb(0x3FF23F);
inline constexpr QColor SuccessBackground = detail::rgb(0x000000);
} // namespace System
// Every background is the same black, so layers are kept apart by the white strokes and not by
// their fills.
inline constexpr QColor BackgroundCanvas = detail::rgb(0x000000);
inline constexpr QColor BackgroundLayer = detail::rgb(0x000000);
inline constexpr QColor BackgroundLayerAlt = detail::rgb(0x000000);
inline constexpr QColor BackgroundSolid = detail::rgb(0x000000);
inline constexpr QColor BackgroundLayerOverlay = detail::rgb(0x000000);
// The ramp falls into two values, white up to Grey130 and black from Grey160, so two greys from
// the same half cannot be told apart.
inline constexpr QColor Grey10 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey20 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey30 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey40 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey50 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey60 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey90 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey130 = detail::rgb(0xFFFFFF);
inline constexpr QColor Grey160 = detail::rgb(0x000000);
inline constexpr QColor Grey190 = detail::rgb(0x000000);
// Chosen values all stand well clear of black: the lowest, 0xFF69B4, has about 7.9:1. A
// replacement should be checked against the black backgrounds in the same way.
inline constexpr Palette Charts = {
    detail::rgb(0x1AEBFF),
    detail::rgb(0xFFFF00),
    detail::rgb(0x3FF23F),
    detail::rgb(0xFF99A4),
    detail::rgb(0xFF8C00),
    detail::rgb(0xFFFFFF),
    detail::rgb(0x00FFFF),
    detail::rgb(0xFFD700),
    detail::rgb(0x7FFF00),
    detail::rgb(0xFF69B4),
    detail::rgb(0xFFA500),
    detail::rgb(0xF5F5F5),
};
} // namespace Contrast

} // namespace ThemeColors
