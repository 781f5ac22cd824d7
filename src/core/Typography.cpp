/*
 * Defines the font family names, the type ramp and the icon glyph strings that Typography.h
 * declares, plus the lookup from a role to its ramp entry. Construction runs from top to bottom:
 * the family strings come first, the FontFamily names and the ramp entries then copy them, and
 * styleForRole() hands out references to the finished entries. A definition moved above the
 * strings it copies would read a QString that has not been constructed yet. The glyph strings
 * depend on nothing else here.
 */
#include "core/Typography.h"

// Everything lives in this one translation unit on purpose: the ramp entries copy the family strings
// during static initialisation, which is only ordered within a single file.

namespace velora::fontcompat {
// A const object at namespace scope has internal linkage unless an earlier declaration makes it
// extern. The header supplies those declarations, so a name defined here without one there could
// not be linked from other files.
const QString UITextFamily = QStringLiteral("ZuzezuZa UI Text");
const QString UIHeadingFamily = QStringLiteral("ZuzezuZa UI Heading");
const QString UIDisplayFamily = QStringLiteral("ZuzezuZa UI Display");
const QString UISimplifiedChineseFamily = QStringLiteral("ZuzezuZa UI Simplified Chinese");
// Kept apart from the text families: private-use code points such as U+E700 have no standard
// meaning, so a text font may show a missing-glyph box for them.
const QString IconFamily = QStringLiteral("ZuzezuZa Icons");
} // namespace velora::fontcompat

namespace Typography {

namespace FontFamily {
// UI and UIText hold the same family, so UI is a second name for the text face and not a separate
// family.
const QString UI = velora::fontcompat::UITextFamily;
const QString UIText = velora::fontcompat::UITextFamily;
const QString UIHeading = velora::fontcompat::UIHeadingFamily;
const QString UIDisplay = velora::fontcompat::UIDisplayFamily;
const QString VeloraIcons = velora::fontcompat::IconFamily;
} // namespace FontFamily

namespace Styles {
namespace {
// These must stay above the ramp entries, which copy them during initialisation. The ramp pairs
// Regular with weight 400 and Semibold with weight 600; changing one without the other would make
// the style name and the numeric weight disagree.
const QString Regular = QStringLiteral("Regular");
const QString Semibold = QStringLiteral("Semibold");
} // namespace
// The braces fill FontStyle by position: family, style name, pixel size, weight, line height.
// Caption is therefore 12 px text at weight 400 on a 16 px line. The last three are all int, so
// swapping two of them still compiles.
const FontStyle Caption{velora::fontcompat::UITextFamily, Regular, 12, 400, 16};
// Also the fallback of styleForRole(). Its 14, 400 and 20 equal the member defaults of FontStyle,
// so changing them here means changing them there too if the two are to keep agreeing.
const FontStyle Body{velora::fontcompat::UITextFamily, Regular, 14, 400, 20};
// A strong variant keeps the size and line height of its plain counterpart and changes only style
// name and weight, so switching between the two does not alter the line height: 14 on 20 here, 18
// on 24 for BodyLargeStrong.
const FontStyle BodyStrong{velora::fontcompat::UITextFamily, Semibold, 14, 600, 20};
const FontStyle BodyLarge{velora::fontcompat::UITextFamily, Regular, 18, 400, 24};
const FontStyle BodyLargeStrong{velora::fontcompat::UITextFamily, Semibold, 18, 600, 24};
// The family changes with size from here on: 20 and 28 px use the heading face, 40 and 68 px the
// display face, and everything up to 18 px the text face.
const FontStyle Subtitle{velora::fontcompat::UIHeadingFamily, Semibold, 20, 600, 28};
const FontStyle Title{velora::fontcompat::UIHeadingFamily, Semibold, 28, 600, 36};
const FontStyle TitleLarge{velora::fontcompat::UIDisplayFamily, Semibold, 40, 600, 52};
// The largest step, and so the one that shows how far text can grow: at a sizing scale of 10 its
// 68 px become 680 px.
const FontStyle Display{velora::fontcompat::UIDisplayFamily, Semibold, 68, 600, 92};
} // namespace Styles

// Returns a reference to one of the constants above and not a copy, so the result stays valid
// while the library is loaded. A static initialiser in another file of the library must not rely
// on it, because the order of initialisation between files is unspecified and the entry may not be
// constructed yet.
const FontStyle &styleForRole(FontRole role)
{
    // Without a default label, compilers that check enum switches can warn when a new FontRole has
    // no case here.
    switch (role) {
    case FontRole::Caption: return Styles::Caption;
    case FontRole::Body: return Styles::Body;
    case FontRole::BodyStrong: return Styles::BodyStrong;
    case FontRole::BodyLarge: return Styles::BodyLarge;
    case FontRole::BodyLargeStrong: return Styles::BodyLargeStrong;
    case FontRole::Subtitle: return Styles::Subtitle;
    case FontRole::Title: return Styles::Title;
    case FontRole::TitleLarge: return Styles::TitleLarge;
    case FontRole::Display: return Styles::Display;
    }
    // Reached only by a value that matches no enumerator, for example static_cast<FontRole>(9). An
    // enum class can hold any int, so this return gives such a value a defined result.
    return Styles::Body;
}

namespace Icons {
// Each glyph is a single UTF-16 unit, so its size() is 1. Some names share a code point, as
// GlobalNav and Menu do with U+E700, so the string alone cannot tell which name was used.
const QString GlobalNav = QStringLiteral(u"\uE700");
const QString ChevronDown = QStringLiteral(u"\uE70D");
const QString ChevronUp = QStringLiteral(u"\uE70E");
const QString ChevronLeft = QStringLiteral(u"\uE76B");
const QString ChevronRight = QStringLiteral(u"\uE76C");
// The Med chevrons have code points of their own, and these do not follow the order of the names:
// up is U+E971 and down is U+E972.
const QString ChevronDownMed = QStringLiteral(u"\uE972");
const QString ChevronUpMed = QStringLiteral(u"\uE971");
const QString ChevronLeftMed = QStringLiteral(u"\uE973");
const QString ChevronRightMed = QStringLiteral(u"\uE974");
const QString FlipViewPrevH = QStringLiteral(u"\uEDD9");
const QString FlipViewNextH = QStringLiteral(u"\uEDDA");
const QString FlipViewPrevV = QStringLiteral(u"\uEDDB");
const QString FlipViewNextV = QStringLiteral(u"\uEDDC");
const QString Back = QStringLiteral(u"\uE72B");
const QString Forward = QStringLiteral(u"\uE72A");
const QString Home = QStringLiteral(u"\uE80F");
const QString Menu = QStringLiteral(u"\uE700");
const QString Up = QStringLiteral(u"\uE74A");
const QString Down = QStringLiteral(u"\uE74B");
const QString FullScreen = QStringLiteral(u"\uE740");
const QString BackToWindow = QStringLiteral(u"\uE73F");
const QString More = QStringLiteral(u"\uE712");
const QString AllApps = QStringLiteral(u"\uE71D");
const QString TitleBarBack = QStringLiteral(u"\uE830");
const QString ChromeMinimize = QStringLiteral(u"\uE921");
const QString ChromeMaximize = QStringLiteral(u"\uE922");
const QString ChromeRestore = QStringLiteral(u"\uE923");
const QString ChromeClose = QStringLiteral(u"\uE8BB");
const QString Add = QStringLiteral(u"\uE710");
const QString Cancel = QStringLiteral(u"\uE711");
const QString Delete = QStringLiteral(u"\uE74D");
const QString Save = QStringLiteral(u"\uE74E");
const QString SaveAs = QStringLiteral(u"\uE792");
const QString Search = QStringLiteral(u"\uE721");
const QString View = QStringLiteral(u"\uE890");
const QString Hide = QStringLiteral(u"\uED1A");
const QString Settings = QStringLiteral(u"\uE713");
const QString Edit = QStringLiteral(u"\uE70F");
const QString Refresh = QStringLiteral(u"\uE72C");
const QString Share = QStringLiteral(u"\uE72D");
const QString Copy = QStringLiteral(u"\uE8C8");
const QString Cut = QStringLiteral(u"\uE8C6");
const QString Paste = QStringLiteral(u"\uE8C7");
const QString Filter = QStringLiteral(u"\uE71C");
const QString Link = QStringLiteral(u"\uE71B");
const QString FavoriteStar = QStringLiteral(u"\uE734");
const QString FavoriteStarFill = QStringLiteral(u"\uE735");
const QString Pin = QStringLiteral(u"\uE718");
const QString PinFill = QStringLiteral(u"\uE746");
const QString Unpin = QStringLiteral(u"\uE77A");
const QString Flag = QStringLiteral(u"\uE7C1");
const QString Block = QStringLiteral(u"\uE733");
const QString Zoom = QStringLiteral(u"\uE71E");
const QString ZoomIn = QStringLiteral(u"\uE8A3");
const QString ZoomOut = QStringLiteral(u"\uE71F");
const QString Undo = QStringLiteral(u"\uE7A7");
const QString Redo = QStringLiteral(u"\uE7A6");
const QString SelectAll = QStringLiteral(u"\uE8B3");
const QString Play = QStringLiteral(u"\uE768");
const QString Pause = QStringLiteral(u"\uE769");
const QString Stop = QStringLiteral(u"\uE71A");
const QString Volume = QStringLiteral(u"\uE767");
const QString Mute = QStringLiteral(u"\uE74F");
const QString Microphone = QStringLiteral(u"\uE720");
const QString Video = QStringLiteral(u"\uE714");
const QString Camera = QStringLiteral(u"\uE722");
const QString Music = QStringLiteral(u"\uE8D6");
const QString Movie = QStringLiteral(u"\uE8B2");
const QString Headphones = QStringLiteral(u"\uE7F6");
const QString Speaker = QStringLiteral(u"\uE7F5");
const QString SkipBack = QStringLiteral(u"\uE892");
const QString SkipForward = QStringLiteral(u"\uE893");
const QString Mail = QStringLiteral(u"\uE715");
const QString People = QStringLiteral(u"\uE716");
const QString Phone = QStringLiteral(u"\uE717");
const QString Message = QStringLiteral(u"\uE8BD");
const QString Send = QStringLiteral(u"\uE724");
const QString Contact = QStringLiteral(u"\uE77B");
const QString Group = QStringLiteral(u"\uE902");
const QString Emoji = QStringLiteral(u"\uE899");
const QString World = QStringLiteral(u"\uE909");
const QString ContactInfo = QStringLiteral(u"\uE779");
const QString Accounts = QStringLiteral(u"\uE910");
const QString Folder = QStringLiteral(u"\uE838");
const QString File = QStringLiteral(u"\uE8A5");
// The same glyph as File, but written as its own literal, so a new code point for one does not
// carry over to the other.
const QString Document = QStringLiteral(u"\uE8A5");
const QString Cloud = QStringLiteral(u"\uE753");
const QString Download = QStringLiteral(u"\uE896");
const QString Upload = QStringLiteral(u"\uE898");
const QString Sync = QStringLiteral(u"\uE895");
const QString Storage = QStringLiteral(u"\uE8B7");
const QString Calculator = QStringLiteral(u"\uE8EF");
const QString Calendar = QStringLiteral(u"\uE787");
const QString Clock = QStringLiteral(u"\uE917");
const QString History = QStringLiteral(u"\uE81C");
const QString Wifi = QStringLiteral(u"\uE701");
const QString Bluetooth = QStringLiteral(u"\uE702");
const QString Battery = QStringLiteral(u"\uE83F");
const QString Print = QStringLiteral(u"\uE749");
const QString Laptop = QStringLiteral(u"\uE7F8");
const QString Mobile = QStringLiteral(u"\uE8EA");
const QString Desktop = QStringLiteral(u"\uE9EE");
const QString AppIconDefault = QStringLiteral(u"\uEA3A");
const QString Mouse = QStringLiteral(u"\uE962");
const QString Keyboard = QStringLiteral(u"\uE92E");
const QString Controller = QStringLiteral(u"\uE7FC");
const QString Power = QStringLiteral(u"\uE7E8");
const QString Brightness = QStringLiteral(u"\uE706");
const QString Airplane = QStringLiteral(u"\uE709");
const QString Warning = QStringLiteral(u"\uE7BA");
const QString ErrorIcon = QStringLiteral(u"\uE783");
const QString Info = QStringLiteral(u"\uE946");
const QString CheckMark = QStringLiteral(u"\uE73E");
const QString Success = QStringLiteral(u"\uE73E");
const QString AsteriskBadge12 = QStringLiteral(u"\uE625");
const QString CheckmarkBadge12 = QStringLiteral(u"\uE65F");
const QString ErrorBadge12 = QStringLiteral(u"\uEDAE");
const QString ImportantBadge12 = QStringLiteral(u"\uEDB1");
const QString Hyphen = QStringLiteral(u"\uE738");
const QString Shield = QStringLiteral(u"\uEA18");
const QString Lock = QStringLiteral(u"\uE72E");
const QString Unlock = QStringLiteral(u"\uE785");
const QString PasswordKeyShow = QStringLiteral(u"\uE9A8");
const QString PasswordKeyHide = QStringLiteral(u"\uE9A9");
const QString RevealPasswordMedium = QStringLiteral(u"\uF78D");
const QString Heart = QStringLiteral(u"\uEB51");
const QString HeartFill = QStringLiteral(u"\uEB52");
const QString Star = QStringLiteral(u"\uE74C");
const QString Dismiss = QStringLiteral(u"\uE894");
const QString Clear = QStringLiteral(u"\uE894");
const QString Brush = QStringLiteral(u"\uE790");
const QString Color = QStringLiteral(u"\uE790");
const QString Font = QStringLiteral(u"\uE8D2");
const QString Grid = QStringLiteral(u"\uE80A");
const QString List = QStringLiteral(u"\uEA37");
const QString AlignLeft = QStringLiteral(u"\uE8E4");
const QString AlignCenter = QStringLiteral(u"\uE8E3");
const QString AlignRight = QStringLiteral(u"\uE8E2");
const QString MapPin = QStringLiteral(u"\uE707");
// Shares U+E706 with Brightness, just as CloudWeather below shares U+E753 with Cloud.
const QString Sunny = QStringLiteral(u"\uE706");
const QString CloudWeather = QStringLiteral(u"\uE753");
const QString Rain = QStringLiteral(u"\uE9D5");
const QString Snow = QStringLiteral(u"\uE944");} // namespace Icons

} // namespace Typography

#include "moc_Typography.cpp"
