/*
 * Declares the text and icon constants that controls can name instead of spelling out fonts and
 * code points. A caller picks a FontRole, styleForRole() turns it into a FontStyle of the ramp,
 * and the caller reads family, weight, size and line height from that. The strings and styles are
 * only declared here and get their values in Typography.cpp, so a new one needs a line in both
 * files. The role enum is also registered with Qt's meta-object system, which is why moc has to
 * process this header.
 */
#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QObject>
#include <QtCore/QString>

namespace velora::fontcompat {
// Declared extern so that the program shares one object per name; a plain const definition in a
// header would give each including file its own copy. The names in Typography::FontFamily take
// their values from these strings.
VELORA_EXPORT extern const QString UITextFamily;
VELORA_EXPORT extern const QString UIHeadingFamily;
VELORA_EXPORT extern const QString UIDisplayFamily;
// Has no counterpart in Typography::FontFamily, so code that wants this family has to name it
// through fontcompat.
VELORA_EXPORT extern const QString UISimplifiedChineseFamily;
VELORA_EXPORT extern const QString IconFamily;
} // namespace velora::fontcompat

/*!
    The library's typographic constants: the embedded family names, the role by which every control
    picks its text style, the nine-step type ramp and the named glyphs of the icon font. All of them are
    built by static initialisation when the library loads and never change afterwards.
*/
namespace Typography {
Q_NAMESPACE_EXPORT(VELORA_EXPORT)

/// The text style a control asks for; values outside Caption..Display resolve to Body.
enum class FontRole {
    // The numbers run from 0 to 8 without gaps. Anything that keeps a role as an integer would get
    // a different style after a renumbering, so a new role belongs at the end, together with a
    // case in styleForRole(), without which it would resolve to Body.
    Caption = 0,
    Body = 1,
    BodyStrong = 2,
    BodyLarge = 3,
    BodyLargeStrong = 4,
    Subtitle = 5,
    Title = 6,
    TitleLarge = 7,
    Display = 8,
};
// Makes the enumerator names available at run time: QMetaEnum::fromType<FontRole>() can turn 2
// into "BodyStrong" and back.
Q_ENUM_NS(FontRole)

/// One entry of the type ramp. The line height is layout information and is not part of the QFont.
struct FontStyle {
    // Typography.cpp fills the members by position, so their order matters: inserting or swapping
    // one shifts the meaning of the values in the ramp entries.
    QString family;
    // Names the face within the family and goes with the numeric weight below: the ramp uses
    // Regular with 400 and Semibold with 600.
    QString styleName;
    // The numeric defaults equal the Body entry, but family and styleName start out empty, so a
    // default-constructed FontStyle cannot stand in for Body.
    int pixelSize = 14;
    int weight = 400;
    // In pixels, and larger than pixelSize in each ramp entry: Body has 14 px text on a 20 px
    // line, which leaves 6 px beyond the font size.
    int lineHeight = 20;
};

namespace FontFamily {
VELORA_EXPORT extern const QString UI;
VELORA_EXPORT extern const QString UIText;
VELORA_EXPORT extern const QString UIHeading;
VELORA_EXPORT extern const QString UIDisplay;
VELORA_EXPORT extern const QString VeloraIcons;
} // namespace FontFamily

namespace IconSize {
// A compile-time constant, so unlike the strings around it this needs no definition in
// Typography.cpp and can be used in a static initialiser of any file.
inline constexpr int Standard = 16;
} // namespace IconSize

namespace Styles {
// Listed in the order of FontRole and under the same names, so FontRole::Body is the role and
// Styles::Body its entry. The entries hold unscaled sizes; a font scale has to be applied to a
// copy, since they are const.
VELORA_EXPORT extern const FontStyle Caption;
VELORA_EXPORT extern const FontStyle Body;
VELORA_EXPORT extern const FontStyle BodyStrong;
VELORA_EXPORT extern const FontStyle BodyLarge;
VELORA_EXPORT extern const FontStyle BodyLargeStrong;
VELORA_EXPORT extern const FontStyle Subtitle;
VELORA_EXPORT extern const FontStyle Title;
VELORA_EXPORT extern const FontStyle TitleLarge;
VELORA_EXPORT extern const FontStyle Display;
} // namespace Styles

/// The ramp entry of a role; out-of-range roles give Body.
VELORA_EXPORT const FontStyle &styleForRole(FontRole role);

/*!
    Named one-character glyphs of the icon font's private-use area. They are the legacy names by which
    controls ask for common glyphs; painting maps them to a catalog icon of the right size.
*/
namespace Icons {
// Names and order mirror the definitions in Typography.cpp. A name declared here without a
// definition there still compiles and fails only when code that uses it is linked.
VELORA_EXPORT extern const QString GlobalNav;
VELORA_EXPORT extern const QString ChevronDown;
VELORA_EXPORT extern const QString ChevronUp;
VELORA_EXPORT extern const QString ChevronLeft;
VELORA_EXPORT extern const QString ChevronRight;
VELORA_EXPORT extern const QString ChevronDownMed;
VELORA_EXPORT extern const QString ChevronUpMed;
VELORA_EXPORT extern const QString ChevronLeftMed;
VELORA_EXPORT extern const QString ChevronRightMed;
VELORA_EXPORT extern const QString FlipViewPrevH;
VELORA_EXPORT extern const QString FlipViewNextH;
VELORA_EXPORT extern const QString FlipViewPrevV;
VELORA_EXPORT extern const QString FlipViewNextV;
VELORA_EXPORT extern const QString Back;
VELORA_EXPORT extern const QString Forward;
VELORA_EXPORT extern const QString Home;
VELORA_EXPORT extern const QString Menu;
VELORA_EXPORT extern const QString Up;
VELORA_EXPORT extern const QString Down;
VELORA_EXPORT extern const QString FullScreen;
VELORA_EXPORT extern const QString BackToWindow;
VELORA_EXPORT extern const QString More;
VELORA_EXPORT extern const QString AllApps;
VELORA_EXPORT extern const QString TitleBarBack;
VELORA_EXPORT extern const QString ChromeMinimize;
VELORA_EXPORT extern const QString ChromeMaximize;
VELORA_EXPORT extern const QString ChromeRestore;
VELORA_EXPORT extern const QString ChromeClose;
VELORA_EXPORT extern const QString Add;
VELORA_EXPORT extern const QString Cancel;
VELORA_EXPORT extern const QString Delete;
VELORA_EXPORT extern const QString Save;
VELORA_EXPORT extern const QString SaveAs;
VELORA_EXPORT extern const QString Search;
VELORA_EXPORT extern const QString View;
VELORA_EXPORT extern const QString Hide;
VELORA_EXPORT extern const QString Settings;
VELORA_EXPORT extern const QString Edit;
VELORA_EXPORT extern const QString Refresh;
VELORA_EXPORT extern const QString Share;
VELORA_EXPORT extern const QString Copy;
VELORA_EXPORT extern const QString Cut;
VELORA_EXPORT extern const QString Paste;
VELORA_EXPORT extern const QString Filter;
VELORA_EXPORT extern const QString Link;
VELORA_EXPORT extern const QString FavoriteStar;
VELORA_EXPORT extern const QString FavoriteStarFill;
VELORA_EXPORT extern const QString Pin;
VELORA_EXPORT extern const QString PinFill;
VELORA_EXPORT extern const QString Unpin;
VELORA_EXPORT extern const QString Flag;
VELORA_EXPORT extern const QString Block;
VELORA_EXPORT extern const QString Zoom;
VELORA_EXPORT extern const QString ZoomIn;
VELORA_EXPORT extern const QString ZoomOut;
VELORA_EXPORT extern const QString Undo;
VELORA_EXPORT extern const QString Redo;
VELORA_EXPORT extern const QString SelectAll;
VELORA_EXPORT extern const QString Play;
VELORA_EXPORT extern const QString Pause;
VELORA_EXPORT extern const QString Stop;
VELORA_EXPORT extern const QString Volume;
VELORA_EXPORT extern const QString Mute;
VELORA_EXPORT extern const QString Microphone;
VELORA_EXPORT extern const QString Video;
VELORA_EXPORT extern const QString Camera;
VELORA_EXPORT extern const QString Music;
VELORA_EXPORT extern const QString Movie;
VELORA_EXPORT extern const QString Headphones;
VELORA_EXPORT extern const QString Speaker;
VELORA_EXPORT extern const QString SkipBack;
VELORA_EXPORT extern const QString SkipForward;
VELORA_EXPORT extern const QString Mail;
VELORA_EXPORT extern const QString People;
VELORA_EXPORT extern const QString Phone;
VELORA_EXPORT extern const QString Message;
VELORA_EXPORT extern const QString Send;
VELORA_EXPORT extern const QString Contact;
VELORA_EXPORT extern const QString Group;
VELORA_EXPORT extern const QString Emoji;
VELORA_EXPORT extern const QString World;
VELORA_EXPORT extern const QString ContactInfo;
VELORA_EXPORT extern const QString Accounts;
VELORA_EXPORT extern const QString Folder;
VELORA_EXPORT extern const QString File;
// Holds the same code point as File, so code that looks only at the glyph string cannot treat the
// two differently. Success and CheckMark, Clear and Dismiss, and Color and Brush are such pairs
// too.
VELORA_EXPORT extern const QString Document;
VELORA_EXPORT extern const QString Cloud;
VELORA_EXPORT extern const QString Download;
VELORA_EXPORT extern const QString Upload;
VELORA_EXPORT extern const QString Sync;
VELORA_EXPORT extern const QString Storage;
VELORA_EXPORT extern const QString Calculator;
VELORA_EXPORT extern const QString Calendar;
VELORA_EXPORT extern const QString Clock;
VELORA_EXPORT extern const QString History;
VELORA_EXPORT extern const QString Wifi;
VELORA_EXPORT extern const QString Bluetooth;
VELORA_EXPORT extern const QString Battery;
VELORA_EXPORT extern const QString Print;
VELORA_EXPORT extern const QString Laptop;
VELORA_EXPORT extern const QString Mobile;
VELORA_EXPORT extern const QString Desktop;
VELORA_EXPORT extern const QString AppIconDefault;
VELORA_EXPORT extern const QString Mouse;
VELORA_EXPORT extern const QString Keyboard;
VELORA_EXPORT extern const QString Controller;
VELORA_EXPORT extern const QString Power;
VELORA_EXPORT extern const QString Brightness;
VELORA_EXPORT extern const QString Airplane;
VELORA_EXPORT extern const QString Warning;
VELORA_EXPORT extern const QString ErrorIcon;
VELORA_EXPORT extern const QString Info;
VELORA_EXPORT extern const QString CheckMark;
VELORA_EXPORT extern const QString Success;
VELORA_EXPORT extern const QString AsteriskBadge12;
VELORA_EXPORT extern const QString CheckmarkBadge12;
VELORA_EXPORT extern const QString ErrorBadge12;
VELORA_EXPORT extern const QString ImportantBadge12;
VELORA_EXPORT extern const QString Hyphen;
VELORA_EXPORT extern const QString Shield;
VELORA_EXPORT extern const QString Lock;
VELORA_EXPORT extern const QString Unlock;
VELORA_EXPORT extern const QString PasswordKeyShow;
VELORA_EXPORT extern const QString PasswordKeyHide;
VELORA_EXPORT extern const QString RevealPasswordMedium;
VELORA_EXPORT extern const QString Heart;
VELORA_EXPORT extern const QString HeartFill;
VELORA_EXPORT extern const QString Star;
VELORA_EXPORT extern const QString Dismiss;
VELORA_EXPORT extern const QString Clear;
VELORA_EXPORT extern const QString Brush;
VELORA_EXPORT extern const QString Color;
VELORA_EXPORT extern const QString Font;
VELORA_EXPORT extern const QString Grid;
VELORA_EXPORT extern const QString List;
VELORA_EXPORT extern const QString AlignLeft;
VELORA_EXPORT extern const QString AlignCenter;
VELORA_EXPORT extern const QString AlignRight;
VELORA_EXPORT extern const QString MapPin;
VELORA_EXPORT extern const QString Sunny;
VELORA_EXPORT extern const QString CloudWeather;
VELORA_EXPORT extern const QString Rain;
VELORA_EXPORT extern const QString Snow;} // namespace Icons
} // namespace Typography
