#pragma once

#include "basicinput/Button.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>

#include <functional>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace velora::menus_toolbars::detail {

/// The height of a command in a command row, or of a command row in a menu: 40 for Body text at font
/// scale 1, grown with the text at larger font scales.
int commandExtent(const VeloraElement &element);

/*!
    Shows one command of a command host: a button in a command row (Bar) or a full-width row in an
    overflow popup or flyout menu (Row). It mirrors the action but never triggers it: a click is
    handed to the host's callback, which decides.
*/
class CommandPresenter : public basicinput::Button
{
public:
    enum class Mode {
        Bar = 0,
        Row = 1,
    };
    using Activate = std::function<void(QAction *)>;

    CommandPresenter(QAction *action, Mode mode, Activate activate, QWidget *parent = nullptr);
    ~CommandPresenter() override;

    QAction *action() const { return m_action; }
    Mode mode() const { return m_mode; }
    QString caption() const { return m_caption; }
    QString shortcutText() const { return m_shortcutText; }
    bool isPrimaryLabelCollapsed() const { return m_labelCollapsed; }

    void synchronize();
    void setPrimaryLabelCollapsed(bool collapsed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintRowFocus();
    void paintOverflowContent();
    void forgetMeasures();

    QPointer<QAction> m_action;
    Mode m_mode;
    Activate m_activate;
    bool m_labelCollapsed = false;
    bool m_actionPublished = false;
    QString m_caption;
    QString m_shortcutText;
    QIcon m_icon;
    // Every layout pass of a host asks for the size; it changes only with the mirrored action, the
    // font or the theme (the height grows with the theme's font scale).
    mutable int m_widthHint = -1;
    mutable int m_heightHint = -1;
    mutable int m_heightRevision = 0; // the theme tokens' revision m_heightHint was measured with
    // A row's caption and shortcut advances, kept from its size hint for its paint; valid while
    // m_advanceDpi is positive.
    mutable int m_captionAdvance = 0;
    mutable int m_shortcutAdvance = 0;
    mutable qreal m_advanceDpi = -1;
};

/// The icon-only "More commands" button of a command host.
class CommandMoreButton : public basicinput::Button
{
public:
    explicit CommandMoreButton(QWidget *parent = nullptr);
    ~CommandMoreButton() override;

    /// expanded: the host's overflow is open; expandable: the button is shown.
    void setExpandedState(bool expanded, bool expandable);
};

/// The caption a bar button shows: the application's own icon text, else the text without "...".
QString commandBarCaption(const QAction *action);

} // namespace velora::menus_toolbars::detail
