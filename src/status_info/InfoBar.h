#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class InfoBarPrivate;

/*!
    An inline message bar that sits in the application's own layout: a rounded, severity-tinted strip
    with a round severity badge, a bold title, a message, an optional action widget and an optional
    close button.

    singleLine alone chooses between one row (title and message side by side, the message elided)
    and several (title row, wrapped message, action widget below); the bar never switches by itself.
    The bar takes the width its layout offers: preferredWidth is the width it asks for, and it grows
    past it or shrinks down to its minimum (240 pixels at most) as the layout has room, eliding or
    wrapping its message only when the width given is too narrow for it. Geometry is computed by hand
    from the metric properties; the bar has no layout manager. closed()
    reports a close by the close button only; setIsOpen(false) from code does not emit it.
*/
class VELORA_EXPORT InfoBar : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Shown while true; a closed bar is hidden and has zero size hints. Default true.
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen NOTIFY isOpenChanged)
    /// Bold text before (or, in several rows, above) the message. Default empty.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// The bar's text; elided in one row, wrapped in several. Default empty.
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    /// Tint, badge and spoken politeness. Default Informational. Any other value is stored, painted as
    /// Informational and has no spoken severity word.
    Q_PROPERTY(InfoBarSeverity severity READ severity WRITE setSeverity NOTIFY severityChanged)
    /// Whether the close button is shown and works. Default true.
    Q_PROPERTY(bool isClosable READ isClosable WRITE setIsClosable NOTIFY isClosableChanged)
    /// Whether the severity badge is shown. Default true.
    Q_PROPERTY(bool isIconVisible READ isIconVisible WRITE setIsIconVisible NOTIFY isIconVisibleChanged)
    /// One row (true, default) or title, wrapped message and action widget below each other.
    Q_PROPERTY(bool singleLine READ singleLine WRITE setSingleLine NOTIFY singleLineChanged)
    /// Width of the size hint, 1 to 16,384 pixels; values of 0 or less are ignored, larger ones bounded.
    /// The other pixel metrics below follow the same rule, except the spacings, the radius and the inset,
    /// which take 0 to 16,384 (negative counts as 0). Default 600.
    Q_PROPERTY(int preferredWidth READ preferredWidth WRITE setPreferredWidth NOTIFY preferredWidthChanged)
    /// Height of the one-row bar in pixels. Default 50.
    Q_PROPERTY(int singleLineHeight READ singleLineHeight WRITE setSingleLineHeight NOTIFY singleLineHeightChanged)
    /// Least height of the bar in several rows, in pixels. Default 110.
    Q_PROPERTY(
        int multiLineMinHeight READ multiLineMinHeight WRITE setMultiLineMinHeight NOTIFY multiLineMinHeightChanged)
    /// Least height of the bar in several rows with an action widget, in pixels. Default 158.
    Q_PROPERTY(int multiLineActionMinHeight READ multiLineActionMinHeight WRITE setMultiLineActionMinHeight NOTIFY
            multiLineActionMinHeightChanged)
    /// A widget shown as the bar's action (a button, a link), which the bar parents; in Python set
    /// with _setActionWidget() or the constructor keyword. Default None.
    Q_PROPERTY(QWidget *actionWidget READ actionWidget WRITE setActionWidget NOTIFY actionWidgetChanged)
    /// Default 15, 13, 15, 15 (left, top, right, bottom); each side -16,384 to 16,384.
    Q_PROPERTY(QMargins contentMargins READ contentMargins WRITE setContentMargins NOTIFY contentMarginsChanged)
    /// Side of the square close button in pixels. Default 32.
    Q_PROPERTY(int closeButtonSize READ closeButtonSize WRITE setCloseButtonSize NOTIFY closeButtonSizeChanged)
    /// The close button's accessible name; empty means the default "Dismiss notification".
    Q_PROPERTY(QString closeButtonAccessibleName READ closeButtonAccessibleName WRITE setCloseButtonAccessibleName
            NOTIFY closeButtonAccessibleNameChanged)
    /// Gap between badge and text in pixels. Default 13.
    Q_PROPERTY(int iconTextSpacing READ iconTextSpacing WRITE setIconTextSpacing NOTIFY iconTextSpacingChanged)
    /// Gap between title and message in pixels. Default 12.
    Q_PROPERTY(int titleMessageSpacing READ titleMessageSpacing WRITE setTitleMessageSpacing NOTIFY
            titleMessageSpacingChanged)
    /// Corner radius of the bar in pixels. Default 3.
    Q_PROPERTY(int cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    /// Diameter of the severity badge in pixels. Default 16.
    Q_PROPERTY(int severityIconSize READ severityIconSize WRITE setSeverityIconSize NOTIFY severityIconSizeChanged)
    /// Pixel size of the glyph inside the badge. Default 10.
    Q_PROPERTY(int severityIconGlyphSize READ severityIconGlyphSize WRITE setSeverityIconGlyphSize NOTIFY
            severityIconGlyphSizeChanged)
    /// Inset of the badge's filled circle from its edge in pixels. Default 1.
    Q_PROPERTY(int severityIconBackgroundInset READ severityIconBackgroundInset WRITE setSeverityIconBackgroundInset
            NOTIFY severityIconBackgroundInsetChanged)
    /// Type ramp role of the title. Default BodyStrong.
    Q_PROPERTY(Typography::FontRole titleFontRole READ titleFontRole WRITE setTitleFontRole NOTIFY
            titleFontRoleChanged)
    /// Type ramp role of the message. Default Body.
    Q_PROPERTY(Typography::FontRole messageFontRole READ messageFontRole WRITE setMessageFontRole NOTIFY
            messageFontRoleChanged)
    /// Icon-font glyph of the Informational badge; each severity has one of its own.
    /// Default U+E625, the icon font's asterisk badge.
    Q_PROPERTY(QString informationalIconGlyph READ informationalIconGlyph WRITE setInformationalIconGlyph NOTIFY
            informationalIconGlyphChanged)
    /// Icon-font glyph of the Success badge. Default U+E65F, the icon font's checkmark badge.
    Q_PROPERTY(QString successIconGlyph READ successIconGlyph WRITE setSuccessIconGlyph NOTIFY successIconGlyphChanged)
    /// Icon-font glyph of the Warning badge. Default U+EDB1, the icon font's important badge.
    Q_PROPERTY(QString warningIconGlyph READ warningIconGlyph WRITE setWarningIconGlyph NOTIFY warningIconGlyphChanged)
    /// Icon-font glyph of the Error badge. Default U+EDAE, the icon font's error badge.
    Q_PROPERTY(QString errorIconGlyph READ errorIconGlyph WRITE setErrorIconGlyph NOTIFY errorIconGlyphChanged)

public:
    enum InfoBarSeverity : int {
        /// Neutral information; announced politely.
        Informational = 0,
        /// A success; announced politely.
        Success = 1,
        /// A warning; announced politely.
        Warning = 2,
        /// An error; announced assertively.
        Error = 3,
    };
    Q_ENUM(InfoBarSeverity)

    explicit InfoBar(QWidget *parent = nullptr);
    ~InfoBar() override;

    bool isOpen() const;
    void setIsOpen(bool open);
    QString title() const;
    void setTitle(const QString &title);
    QString message() const;
    void setMessage(const QString &message);
    InfoBarSeverity severity() const;
    void setSeverity(InfoBarSeverity severity);
    bool isClosable() const;
    void setIsClosable(bool closable);
    bool isIconVisible() const;
    void setIsIconVisible(bool visible);
    bool singleLine() const;
    void setSingleLine(bool singleLine);

    int preferredWidth() const;
    void setPreferredWidth(int width);
    int singleLineHeight() const;
    void setSingleLineHeight(int height);
    int multiLineMinHeight() const;
    void setMultiLineMinHeight(int height);
    int multiLineActionMinHeight() const;
    void setMultiLineActionMinHeight(int height);

    QWidget *actionWidget() const;
    /*!
        Shows \a widget as the bar's action and makes it a child of the bar. A previous action widget is
        hidden and handed back without a parent; the caller owns it again. The bar itself and its
        ancestors are refused. An action widget that another parent takes, or that is deleted, leaves
        the bar (actionWidgetChanged(nullptr)).
    */
    void setActionWidget(QWidget *widget);

    QMargins contentMargins() const;
    void setContentMargins(const QMargins &margins);
    int closeButtonSize() const;
    void setCloseButtonSize(int size);
    QString closeButtonAccessibleName() const;
    void setCloseButtonAccessibleName(const QString &name);
    int iconTextSpacing() const;
    void setIconTextSpacing(int spacing);
    int titleMessageSpacing() const;
    void setTitleMessageSpacing(int spacing);
    int cornerRadius() const;
    void setCornerRadius(int radius);
    int severityIconSize() const;
    void setSeverityIconSize(int size);
    int severityIconGlyphSize() const;
    void setSeverityIconGlyphSize(int size);
    int severityIconBackgroundInset() const;
    void setSeverityIconBackgroundInset(int inset);
    Typography::FontRole titleFontRole() const;
    void setTitleFontRole(Typography::FontRole role);
    Typography::FontRole messageFontRole() const;
    void setMessageFontRole(Typography::FontRole role);
    QString informationalIconGlyph() const;
    void setInformationalIconGlyph(const QString &glyph);
    QString successIconGlyph() const;
    void setSuccessIconGlyph(const QString &glyph);
    QString warningIconGlyph() const;
    void setWarningIconGlyph(const QString &glyph);
    QString errorIconGlyph() const;
    void setErrorIconGlyph(const QString &glyph);

    /// (preferredWidth, the height of the rows at that width); (0, 0) while closed.
    QSize sizeHint() const override;
    /// (the smaller of preferredWidth and 240, one row's height); (0, 0) while closed.
    QSize minimumSizeHint() const override;
    /// True while the bar is open and shows several lines, whose wrapped message needs more rows in
    /// a narrower bar.
    bool hasHeightForWidth() const override;
    /// The height the bar needs at @p width: with several lines that of the message wrapped to it.
    int heightForWidth(int width) const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void isOpenChanged(bool open);
    void titleChanged(const QString &title);
    void messageChanged(const QString &message);
    void severityChanged(velora::status_info::InfoBar::InfoBarSeverity severity);
    void isClosableChanged(bool closable);
    void isIconVisibleChanged(bool visible);
    void singleLineChanged(bool singleLine);
    void preferredWidthChanged(int width);
    void singleLineHeightChanged(int height);
    void multiLineMinHeightChanged(int height);
    void multiLineActionMinHeightChanged(int height);
    void actionWidgetChanged(QWidget *widget);
    void contentMarginsChanged(const QMargins &margins);
    void closeButtonSizeChanged(int size);
    void closeButtonAccessibleNameChanged(const QString &name);
    void iconTextSpacingChanged(int spacing);
    void titleMessageSpacingChanged(int spacing);
    void cornerRadiusChanged(int radius);
    void severityIconSizeChanged(int size);
    void severityIconGlyphSizeChanged(int size);
    void severityIconBackgroundInsetChanged(int inset);
    void titleFontRoleChanged(Typography::FontRole role);
    void messageFontRoleChanged(Typography::FontRole role);
    void informationalIconGlyphChanged(const QString &glyph);
    void successIconGlyphChanged(const QString &glyph);
    void warningIconGlyphChanged(const QString &glyph);
    void errorIconGlyphChanged(const QString &glyph);
    /// The close button closed the bar.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<InfoBarPrivate> const d_ptr;
    friend class InfoBarPrivate;
};

} // namespace velora::status_info
