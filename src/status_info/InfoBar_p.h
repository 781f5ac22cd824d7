#pragma once

#include "core/HostedWidgets_p.h"
#include "status_info/InfoBar.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

namespace velora::textfields {
class Label;
}
namespace velora::basicinput {
class Button;
}

namespace velora::status_info {

class InfoBarPrivate
{
public:
    explicit InfoBarPrivate(InfoBar *bar);

    static InfoBarPrivate *get(InfoBar *bar) { return bar->d_ptr.get(); }
    static const InfoBarPrivate *get(const InfoBar *bar) { return bar->d_ptr.get(); }

    void updateThemeColors();
    void updateLabels();
    void updateChildGeometry();
    /// The title's width on a single line of @p avail pixels, which leaves the message its share.
    int singleLineTitleWidth(int avail) const;
    void updateChildVisibility();
    void updateCloseButtonState();
    void onCloseClicked();
    void forgetActionWidget();
    /// A label or the close button left the bar without the bar letting it go: it goes on without it.
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);

    int contentLeft() const;
    int closeButtonX() const;
    int contentRight() const;
    int rowHeight() const;
    int shownSingleLineHeight() const;
    int iconSlotHeight() const;
    QRect badgeRect() const;
    int actionHeight() const;
    int measuredMessageHeight(int width) const;
    /// The height of the rows of several lines in a bar @p barWidth wide.
    int multiLineContentHeight(int barWidth) const;
    QColor severityBackgroundColor() const;
    QColor severityColor() const;
    QString severityGlyph() const;

    InfoBar *const q;

    bool open = true;
    QString title;
    QString message;
    InfoBar::InfoBarSeverity severity = InfoBar::Informational;
    bool closable = true;
    bool iconVisible = true;
    bool singleLine = true;
    int preferredWidth = 600;
    int singleLineHeight = 50;
    int multiLineMinHeight = 110;
    int multiLineActionMinHeight = 158;
    QMargins contentMargins { 15, 13, 15, 15 };
    int closeButtonSize = 32;
    QString closeButtonAccessibleName;
    int iconTextSpacing = 13;
    int titleMessageSpacing = 12;
    int cornerRadius = 3;
    int severityIconSize = 16;
    int severityIconGlyphSize = 10;
    int severityIconBackgroundInset = 1;
    /// The text rows' height the bar was last laid out for; a font scale changes it.
    int shownRowHeight = 20;
    Typography::FontRole titleFontRole = Typography::FontRole::BodyStrong;
    Typography::FontRole messageFontRole = Typography::FontRole::Body;
    QString informationalIconGlyph;
    QString successIconGlyph;
    QString warningIconGlyph;
    QString errorIconGlyph;

    // Width of the title in the title font, measured when the title or its font changes.
    int titleAdvance = 0;
    int messageAdvance = 0;
    // How far a multi-line bar's column sits below the top margin, set by the child geometry and read by
    // the badge, which must stay level with the title.
    int columnShift = 0;

    QPointer<QWidget> actionWidget;
    // The action widget's record: moved to another parent or deleted, it leaves the bar.
    velora::detail::HostedWidgets hostedAction;

    QColor backgroundColor;
    QColor borderColor;
    QColor textColor;
    QColor disabledTextColor;
    QColor disabledBadgeColor;
    QColor disabledGlyphColor;
    QColor glyphColor;

    QPointer<textfields::Label> titleLabel;
    QPointer<textfields::Label> messageLabel;
    QPointer<basicinput::Button> closeButton;
    // The labels and the close button while they are the bar's: the pointers above are null once the
    // application has given one another parent or deleted it.
    velora::detail::HostedWidgets innerWidgets;
};

} // namespace velora::status_info
