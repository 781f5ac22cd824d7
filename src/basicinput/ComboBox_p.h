#pragma once

#include "basicinput/ComboBox.h"

#include "core/FontMirror_p.h"
#include "core/HostedWidgets_p.h"

#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtGui/QFont>

QT_BEGIN_NAMESPACE
class QFontMetrics;
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::basicinput {

namespace detail {

/*!
    The widest horizontalAdvance() of a set of item texts, measured once and kept until invalidate().
    It also remembers what it was measured for (model, root, column, font), because the root index and
    the model column change without any notification.
*/
class WidestTextCache
{
public:
    int widest(const QComboBox *box, const QFont &font) const;
    /// Whether the kept width is still that of \a box's items (the font is not compared: font changes
    /// call invalidate()).
    bool isFreshFor(const QComboBox *box) const;
    void invalidate() { m_valid = false; }

private:
    mutable bool m_valid = false;
    mutable int m_width = 0;
    mutable const QAbstractItemModel *m_model = nullptr;
    // A plain index is enough: every change of the model's rows or layout drops the kept width.
    mutable QModelIndex m_root;
    mutable int m_column = 0;
    mutable QFont m_font;
};

} // namespace detail

class ComboBoxPrivate
{
public:
    explicit ComboBoxPrivate(ComboBox *box)
        : q(box)
        , hostedEditor(box, [this](QObject *editor, velora::detail::HostedWidgets::Departure departure) {
            editorDeparted(editor, departure);
        })
    { }

    static const ComboBoxPrivate *get(const ComboBox *box) { return box ? box->d_ptr.get() : nullptr; }
    /// The list of the open popup; null while the popup is closed.
    QWidget *openList() const;

    void initAnimation();
    void applyFontRole();
    void synchronizeFont();
    void synchronizeLineEdit();
    /// Stops watching the tracked editor and drops its record, before the box itself lets go of it.
    void forgetLineEdit();
    /*!
        The editor left without the box letting it go: another parent took it, or the application
        deleted it. Qt's box would go on using it, and would delete it when it is replaced or the box
        is made non-editable: the box drops it instead and is no longer editable.
    */
    void editorDeparted(QObject *editor, velora::detail::HostedWidgets::Departure departure);
    void layoutLineEdit();
    void applyLineEditStyle();
    void watchModel(QAbstractItemModel *model);
    QRect chevronZone() const;

    ComboBox *const q;

    Typography::FontRole fontRole = Typography::FontRole::Body;
    int contentPaddingH = 11;
    int contentPaddingV = 4;
    QString chevronGlyph;
    int chevronSize = 12;
    QPoint chevronOffset { 11, 0 };
    int popupOffset = 8;
    double pressProgress = 0.0;

    int appliedFixedHeight = 32;
    bool userFont = false;
    bool applyingFontRole = false;
    bool hovered = false;
    bool pressed = false;
    bool chevronHovered = false;
    bool popupOpen = false;
    bool suppressNextPress = false;
    QPropertyAnimation *pressAnimation = nullptr;
    // Held as a widget: Qt deletes a replaced editor itself, and while it is torn down it is no longer
    // a QLineEdit; qobject_cast<QLineEdit *>() on it then answers null instead of a bad downcast.
    QPointer<QWidget> trackedLineEdit;
    // The editor's record, while it is the box's child.
    velora::detail::HostedWidgets hostedEditor;
    velora::detail::FontMirror lineEditFont;
    bool lineEditSyncGuard = false;
    QPointer<ComboBox::ComboBoxPopup> popup;

    QPointer<QAbstractItemModel> watchedModel;
    QList<QMetaObject::Connection> modelConnections;
    detail::WidestTextCache widestText;
    // sizeHint() is asked for on every layout pass; it is dropped with widestText, and when an event
    // finds that widestText no longer fits the root index or model column.
    mutable QSize sizeHint;

    void invalidateSizeHint()
    {
        widestText.invalidate();
        sizeHint = QSize();
    }
};

} // namespace velora::basicinput
