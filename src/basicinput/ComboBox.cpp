/*
 * Draws a combo box with its own popup, chevron and editor while Qt's QComboBox keeps the model,
 * the selection and the editing. Qt can change the editor, the root index and the model column
 * without telling this class, so the private part compares instead: synchronizeLineEdit() checks
 * Qt's editor against the tracked one, and event() drops a stale size hint. Font and theme changes
 * meet in synchronizeFont(), which refits height, editor and popup and expects the old hint to be
 * gone. Signals and popup calls may delete the box, so a QPointer guards the work that follows
 * them.
 */
#include "basicinput/ComboBox.h"

#include "basicinput/ComboBoxAccessibility_p.h"
#include "basicinput/ComboBoxPopup_p.h"
#include "basicinput/ComboBox_p.h"
#include "collections/ListView.h"
#include "core/BoundedReal_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/QtPrivateMember_p.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "core/TextGrowth_p.h"
#include "menus_toolbars/TextEditingContextMenu_p.h"
#include "textfields/LineEdit.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>
// Qt's private header is written with the keywords the library builds without.
#define emit
#include <QtWidgets/private/qcombobox_p.h>
#undef emit

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velora::basicinput {

namespace {

// Makes the hosted editor's own panel transparent so that the painted box shows through.
class TransparentLineEditStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        // Only the panel is left out; the editor's other primitives are still drawn by the base
        // style.
        if (element == QStyle::PE_PanelLineEdit)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

namespace detail {

// The font is not compared here, since changeEvent() drops the hint on a font change; widest()
// does compare it.
bool WidestTextCache::isFreshFor(const QComboBox *box) const
{
    // The model needs no check: every model change goes through the virtual setModel(), which drops
    // the kept width. Root index and model column change without any notification.
    return m_valid && m_column == box->modelColumn() && m_root == box->rootModelIndex();
}

// Measures each item's text once and keeps the result under model, root, column and font. An
// edited item text leaves that key unchanged, which is why watchModel() drops the width on the
// model's signals. A box without items gives 0.
int WidestTextCache::widest(const QComboBox *box, const QFont &font) const
{
    const QAbstractItemModel *model = box->model();
    const QModelIndex root = box->rootModelIndex();
    if (m_valid && m_model == model && m_root == root && m_column == box->modelColumn() && m_font == font)
        return m_width;
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int i = 0, n = box->count(); i < n; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    m_valid = true;
    m_width = widest;
    m_model = model;
    m_root = root;
    m_column = box->modelColumn();
    m_font = font;
    return widest;
}

} // namespace detail

// Drives the property by its name, so each frame goes through setPressProgress().
void ComboBoxPrivate::initAnimation()
{
    pressAnimation = new QPropertyAnimation(q, "pressProgress", q);
    const VeloraElement::Animation motion = q->themeAnimation();
    pressAnimation->setDuration(motion.slow);
    pressAnimation->setEasingCurve(motion.decelerate);
}

void ComboBoxPrivate::applyFontRole()
{
    // setFont() can deliver the font change before it returns; the flag tells changeEvent() that
    // this font comes from the role and not from the application. The QWidget version is called
    // because ComboBox::setFont() would mark the font as the application's.
    applyingFontRole = true;
    q->QWidget::setFont(q->themeFont(fontRole).toQFont());
    applyingFontRole = false;
}

void ComboBoxPrivate::synchronizeFont()
{
    // The height follows the font only while both limits still equal the height last applied here.
    // With 32 applied and an application that fixed the box at 50, the test fails and 50 stays.
    // The new height comes from sizeHint(), so a caller must have dropped the kept hint first.
    if (q->minimumHeight() == appliedFixedHeight && q->maximumHeight() == appliedFixedHeight) {
        appliedFixedHeight = q->sizeHint().height();
        q->setFixedHeight(appliedFixedHeight);
    }
    applyLineEditStyle();
    layoutLineEdit();
    if (popup)
        popup->refreshFont();
    q->updateGeometry();
    q->update();
}

// Brings the tracked editor in line with the one Qt's box holds now. It is cheap when nothing
// changed, so it can run from events, painting and layout alike. The guard keeps it out while an
// editor is being swapped, when Qt's box may hold one that is about to go.
void ComboBoxPrivate::synchronizeLineEdit()
{
    if (lineEditSyncGuard)
        return;
    QLineEdit *current = q->isEditable() ? q->lineEdit() : nullptr;
    if (current == trackedLineEdit)
        return;
    // The former editor is released before the pointer moves on, or its event filter would stay
    // installed.
    forgetLineEdit();
    trackedLineEdit = current;
    if (current) {
        current->installEventFilter(q);
        hostedEditor.add(current, WidgetOwnership::Owned);
    }
}

// Undoes both ties made by synchronizeLineEdit(), the event filter and the hosting. Run it before
// Qt replaces or deletes the editor.
void ComboBoxPrivate::forgetLineEdit()
{
    if (QWidget *editor = trackedLineEdit) {
        editor->removeEventFilter(q);
        hostedEditor.forget(editor);
    }
    trackedLineEdit = nullptr;
}

// Repairs the box after its editor was destroyed or moved elsewhere. In the first case the
// argument may only be compared as an address; it is used as a widget in the moved case alone.
void ComboBoxPrivate::editorDeparted(QObject *editor, velora::detail::HostedWidgets::Departure departure)
{
    trackedLineEdit = nullptr;
    const bool moved = departure == velora::detail::HostedWidgets::Departure::Moved;
    if (moved)
        static_cast<QWidget *>(editor)->removeEventFilter(q);
    // A reference to Qt's own pointer, so assigning to it changes what Qt's box sees. If that
    // pointer already names another editor, there is nothing to repair.
    QLineEdit *&boxEditor = velora::detail::qtPrivateMember(q, &QComboBoxPrivate::lineEdit);
    if (boxEditor != editor)
        return;
    if (!moved) {
        // Only an address by now; Qt's box reads its editor on nearly every call.
        boxEditor = nullptr;
    } else {
        QLineEdit *edit = boxEditor;
        // What Qt's box tied to its editor stays with the box: the signals, the focus that the editor
        // handed on to the box and the completer that completes into it.
        QObject::disconnect(edit, nullptr, q, nullptr);
        // Proxy and completer are removed only while they point at this box; ones the application
        // aimed elsewhere stay.
        if (edit->focusProxy() == q)
            edit->setFocusProxy(nullptr);
        if (QCompleter *completer = edit->completer(); completer && completer->widget() == q)
            edit->setCompleter(nullptr);
        // Qt's box deletes the editor it lets go of: a stand-in goes instead.
        auto *standIn = new QLineEdit(q);
        standIn->hide();
        // Written directly to Qt's member, because setLineEdit() would delete the editor that has
        // just moved out.
        boxEditor = standIn;
        lineEditSyncGuard = true;
        q->QComboBox::setEditable(false);
        lineEditSyncGuard = false;
    }
    q->setAttribute(Qt::WA_MouseTracking, false);
    chevronHovered = false;
    q->update();
}

// The area is built from two corner points that both belong to it, hence the - 1. For a width of
// 200, a chevron offset of 10 and a chevron size of 12, the last column is 200 - 1 - 8 - 10 - 12 =
// 169. The rectangle is computed for left-to-right and mirrored at the end.
void ComboBoxPrivate::layoutLineEdit()
{
    synchronizeLineEdit();
    if (!trackedLineEdit)
        return;
    const QRect area(QPoint(contentPaddingH, contentPaddingV),
        QPoint(q->width() - 1 - 8 - chevronOffset.x() - chevronSize, q->height() - 1 - contentPaddingV));
    trackedLineEdit->setGeometry(QStyle::visualRect(q->layoutDirection(), q->rect(), area));
}

void ComboBoxPrivate::applyLineEditStyle()
{
    synchronizeLineEdit();
    if (!trackedLineEdit)
        return;
    if (auto *edit = qobject_cast<textfields::LineEdit *>(trackedLineEdit.data())) {
        edit->setFontRole(fontRole);
        static_cast<VeloraElement *>(edit)->onThemeUpdated();
    }
    // Comes after the role and the theme update, both of which concern the editor's font as well,
    // so that the box's font, perhaps one the application set, has the last word.
    lineEditFont.apply(trackedLineEdit, q->font());
}

// Moves the connections to another model. The old ones go first, otherwise a former model would
// keep dropping the hint; the hint is dropped even for a null model.
void ComboBoxPrivate::watchModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(modelConnections))
        QObject::disconnect(connection);
    modelConnections.clear();
    invalidateSizeHint();
    watchedModel = model;
    if (!model)
        return;
    // Drops the hint and asks the layout to query again; the items are not measured until
    // sizeHint() is next called.
    const auto drop = [this] {
        invalidateSizeHint();
        q->updateGeometry();
    };
    modelConnections = {
        QObject::connect(model, &QAbstractItemModel::dataChanged, q, drop),
        QObject::connect(model, &QAbstractItemModel::rowsInserted, q, drop),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, q, drop),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, q, drop),
        QObject::connect(model, &QAbstractItemModel::columnsInserted, q, drop),
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, q, drop),
        QObject::connect(model, &QAbstractItemModel::modelReset, q, drop),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, q, drop),
    };
}

// The hover area of the chevron, over the full height and out to the edge. Width 200, offset 10
// and size 12 give a left edge of 200 - 1 - 10 - 12 - 3 = 174 and a zone 26 wide.
QRect ComboBoxPrivate::chevronZone() const
{
    const int left = q->width() - 1 - chevronOffset.x() - chevronSize - 3;
    const QRect zone(left, 0, q->width() - left, q->height());
    return QStyle::visualRect(q->layoutDirection(), q->rect(), zone);
}

// Null while the list is closed, although the popup object is kept between openings.
QWidget *ComboBoxPrivate::openList() const
{
    return popupOpen && popup ? popup->listView() : nullptr;
}

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
    , d_ptr(std::make_unique<ComboBoxPrivate>(this))
{
    detail::ensureComboBoxAccessibilityFactory();
    d_ptr->chevronGlyph = Typography::Icons::ChevronDownMed;
    // Qt's constructor installs its default model before this class's setModel() can be reached,
    // so that model is watched by hand.
    d_ptr->watchModel(model());
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    d_ptr->applyFontRole();
    setFixedHeight(32);
    d_ptr->initAnimation();
    onThemeUpdated();
}

ComboBox::~ComboBox()
{
    if (ComboBoxPopup *popup = d_ptr->popup.data()) {
        // The popup is cut off from the box before it is deleted, so that its signals do not
        // arrive during destruction.
        popup->disconnect(this);
        delete popup;
    }
    // The connected lambdas use the private object, which is destroyed before the QObject base
    // would break the connections itself.
    for (const QMetaObject::Connection &connection : std::as_const(d_ptr->modelConnections))
        QObject::disconnect(connection);
    // The base class deletes the editor later, when the private object no longer exists.
    d_ptr->forgetLineEdit();
}

Typography::FontRole ComboBox::fontRole() const
{
    return d_ptr->fontRole;
}

// Choosing a role takes the font back from the application. Setting the current role again does so
// too, but without the signal, since the role did not change.
void ComboBox::setFontRole(Typography::FontRole role)
{
    if (role != d_ptr->fontRole) {
        d_ptr->fontRole = role;
        d_ptr->userFont = false;
        d_ptr->applyFontRole();
        d_ptr->synchronizeFont();
        Q_EMIT fontRoleChanged();
    } else if (d_ptr->userFont) {
        d_ptr->userFont = false;
        d_ptr->applyFontRole();
        d_ptr->synchronizeFont();
    }
}

int ComboBox::contentPaddingH() const
{
    return d_ptr->contentPaddingH;
}

void ComboBox::setContentPaddingH(int padding)
{
    // Bounded before the comparison, so a value that is cut to the present padding counts as no
    // change.
    padding = velora::detail::boundedSignedExtent(padding);
    if (padding == d_ptr->contentPaddingH)
        return;
    d_ptr->contentPaddingH = padding;
    // Only the total size is dropped; the measured text width does not depend on the padding.
    d_ptr->sizeHint = QSize();
    d_ptr->layoutLineEdit();
    updateGeometry();
    const QPointer<ComboBox> guard(this);
    // The layout is finished before the signal, so a slot sees the new state; a slot may also
    // delete the box, hence the guard.
    Q_EMIT layoutChanged();
    if (guard)
        update();
}

int ComboBox::contentPaddingV() const
{
    return d_ptr->contentPaddingV;
}

void ComboBox::setContentPaddingV(int padding)
{
    padding = velora::detail::boundedSignedExtent(padding);
    if (padding == d_ptr->contentPaddingV)
        return;
    d_ptr->contentPaddingV = padding;
    d_ptr->sizeHint = QSize();
    // Vertical padding can change the height, so this takes the font path. The hint has to be
    // cleared before it, as synchronizeFont() reads sizeHint().
    d_ptr->synchronizeFont();
    updateGeometry();
    const QPointer<ComboBox> guard(this);
    Q_EMIT layoutChanged();
    if (guard)
        update();
}

QString ComboBox::chevronGlyph() const
{
    return d_ptr->chevronGlyph;
}

void ComboBox::setChevronGlyph(const QString &glyph)
{
    if (glyph == d_ptr->chevronGlyph)
        return;
    // Needs no new layout: the room for the glyph comes from chevronSize, not from the glyph.
    d_ptr->chevronGlyph = glyph;
    const QPointer<ComboBox> guard(this);
    Q_EMIT chevronChanged();
    if (guard)
        update();
}

int ComboBox::chevronSize() const
{
    return d_ptr->chevronSize;
}

void ComboBox::setChevronSize(int size)
{
    size = velora::detail::boundedSignedExtent(size);
    if (size == d_ptr->chevronSize)
        return;
    d_ptr->chevronSize = size;
    d_ptr->sizeHint = QSize();
    // The size hint and the editor's width both leave room for the glyph.
    d_ptr->layoutLineEdit();
    updateGeometry();
    const QPointer<ComboBox> guard(this);
    Q_EMIT chevronChanged();
    if (guard)
        update();
}

QPoint ComboBox::chevronOffset() const
{
    return d_ptr->chevronOffset;
}

void ComboBox::setChevronOffset(const QPoint &requested)
{
    // Both coordinates are stored, but only x enters the width and the editor's area; y just
    // shifts the glyph when painting.
    const QPoint offset = velora::detail::boundedSignedExtent(requested);
    if (offset == d_ptr->chevronOffset)
        return;
    d_ptr->chevronOffset = offset;
    d_ptr->sizeHint = QSize();
    d_ptr->layoutLineEdit();
    updateGeometry();
    const QPointer<ComboBox> guard(this);
    Q_EMIT chevronChanged();
    if (guard)
        update();
}

int ComboBox::popupOffset() const
{
    return d_ptr->popupOffset;
}

void ComboBox::setPopupOffset(int offset)
{
    offset = velora::detail::boundedSignedExtent(offset);
    if (offset == d_ptr->popupOffset)
        return;
    // Nothing inside the box depends on this distance, so it is stored and announced without
    // layout or repaint.
    d_ptr->popupOffset = offset;
    Q_EMIT layoutChanged();
}

double ComboBox::pressProgress() const
{
    return d_ptr->pressProgress;
}

void ComboBox::setPressProgress(double progress)
{
    progress = velora::detail::finiteReal(progress, 0.0, 1.0);
    if (progress == d_ptr->pressProgress)
        return;
    d_ptr->pressProgress = progress;
    // The repaint is requested before the signal, so nothing touches the box after a slot that may
    // delete it.
    update();
    Q_EMIT pressProgressChanged(progress);
}

void ComboBox::setFont(const QFont &font)
{
    // Set here as well as in changeEvent(), because a font equal to the present one sends no
    // change event and would still be the application's choice.
    d_ptr->userFont = true;
    QWidget::setFont(font);
}

void ComboBox::setEditable(bool editable)
{
    if (editable == isEditable())
        return;
    if (editable) {
        // Qt's setEditable(true) first creates an editor of its own, which setLineEdit() below
        // replaces. The guard keeps that short-lived editor from being tracked.
        d_ptr->lineEditSyncGuard = true;
        QComboBox::setEditable(true);
        auto *edit = new textfields::LineEdit(this);
        edit->setClearButtonEnabled(false);
        edit->setFontRole(d_ptr->fontRole);
        edit->setContentMargins(QMargins());
        edit->setFrameVisible(false);
        auto *style = new TransparentLineEditStyle;
        // A widget does not take ownership of the style set on it; as a child of the editor the
        // style is deleted along with it.
        style->setParent(edit);
        edit->setStyle(style);
        edit->setFocusPolicy(Qt::ClickFocus);
        // Saved and put back around setLineEdit(), which would otherwise leave its own policy on
        // the editor.
        const Qt::ContextMenuPolicy policy = edit->contextMenuPolicy();
        QComboBox::setLineEdit(edit);
        edit->setContextMenuPolicy(policy);
        d_ptr->lineEditSyncGuard = false;
        d_ptr->synchronizeLineEdit();
        // Without tracking, moves arrive only with a button down and the chevron would not light
        // up under the pointer.
        setAttribute(Qt::WA_MouseTracking);
        d_ptr->applyLineEditStyle();
        d_ptr->layoutLineEdit();
        edit->show();
        // Return in the editor closes an open list; with the list closed hidePopup() does nothing.
        connect(edit, &QLineEdit::returnPressed, this, &ComboBox::hidePopup);
    } else {
        // Released before Qt lets go of the editor, so its later deletion is not taken for a
        // departure.
        d_ptr->forgetLineEdit();
        // Qt hides the editor and deletes it later, so switching off from a slot of the editor's own
        // returnPressed() does not pull the editor out from under its key handler.
        d_ptr->lineEditSyncGuard = true;
        QComboBox::setEditable(false);
        d_ptr->lineEditSyncGuard = false;
        setAttribute(Qt::WA_MouseTracking, false);
        d_ptr->chevronHovered = false;
    }
    update();
}

// Takes an editor supplied by the application. Unlike setEditable(true), it leaves the editor's
// margins, frame, clear button and style as they are and sets only font, theme and geometry. Null
// is ignored, so switching editing off is left to setEditable(false).
void ComboBox::setLineEdit(QLineEdit *edit)
{
    if (!edit)
        return;
    const Qt::ContextMenuPolicy policy = edit->contextMenuPolicy();
    // Qt deletes the editor it replaces at once; stop watching it first.
    if (d_ptr->trackedLineEdit && d_ptr->trackedLineEdit != edit)
        d_ptr->forgetLineEdit();
    d_ptr->lineEditSyncGuard = true;
    if (!isEditable())
        QComboBox::setEditable(true);
    QComboBox::setLineEdit(edit);
    edit->setContextMenuPolicy(policy);
    d_ptr->lineEditSyncGuard = false;
    d_ptr->synchronizeLineEdit();
    d_ptr->applyLineEditStyle();
    d_ptr->layoutLineEdit();
    update();
}

textfields::LineEdit *ComboBox::veloraLineEdit() const
{
    return qobject_cast<textfields::LineEdit *>(lineEdit());
}

void ComboBox::setModel(QAbstractItemModel *model)
{
    QComboBox::setModel(model);
    // Reads the model back from Qt, which refuses a null model and keeps the old one.
    d_ptr->watchModel(this->model());
    updateGeometry();
    // An open list is shown anew, so that it presents the new model's items.
    if (d_ptr->popupOpen && d_ptr->popup)
        d_ptr->popup->showForComboBox();
}

// Does nothing for a disabled or empty box, or when the list is already open. An open flag whose
// popup was destroyed does not block it: a new popup is made. The popup is created at the first
// opening and reused afterwards.
void ComboBox::showPopup()
{
    if (!isEnabled() || count() == 0 || (d_ptr->popupOpen && d_ptr->popup))
        return;
    // Raised before showing, so code that runs during the opening already finds the box open.
    d_ptr->popupOpen = true;
    if (!d_ptr->popup) {
        d_ptr->popup = new ComboBoxPopup(this);
    }
    const QPointer<ComboBox> self(this);
    d_ptr->popup->showForComboBox();
    if (!self)
        return;
    update();
    detail::notifyComboBoxOpenChanged(this);
}

void ComboBox::hidePopup()
{
    if (!d_ptr->popupOpen)
        return;
    // Both flags fall before the popup is closed. If closing leads to onPopupHidden(), it then
    // finds nothing left to do and the change is announced once.
    d_ptr->popupOpen = false;
    d_ptr->pressed = false;
    const QPointer<ComboBox> self(this);
    if (d_ptr->popup)
        d_ptr->popup->close();
    if (!self)
        return;
    update();
    detail::notifyComboBoxOpenChanged(this);
    QComboBox::hidePopup();
}

// Catches up when the popup went away without hidePopup(): the open flag is still set, so it is
// cleared and announced here. Otherwise just a leftover pressed look is removed.
void ComboBox::onPopupHidden()
{
    if (d_ptr->popupOpen) {
        d_ptr->popupOpen = false;
        d_ptr->pressed = false;
        update();
        detail::notifyComboBoxOpenChanged(this);
    } else if (d_ptr->pressed) {
        d_ptr->pressed = false;
        update();
    }
}

QSize ComboBox::sizeHint() const
{
    if (d_ptr->sizeHint.isValid())
        return d_ptr->sizeHint;
    const QFontMetrics metrics(font());
    // Short or missing items still get 80 pixels of text. With padding 12, chevron offset 10 and
    // chevron size 12, a widest text of 50 gives 80 + 12 + 10 + 12 + 8 = 122. The padding counts
    // once, since the other side belongs to the chevron.
    const int widest = std::max(80, d_ptr->widestText.widest(this, font()));
    const int width = widest + d_ptr->contentPaddingH + d_ptr->chevronOffset.x() + d_ptr->chevronSize + 8;
    // As high as the library's text fields, which grow with the line height of larger font scales.
    const int height = std::max(metrics.height() + 2 * d_ptr->contentPaddingV,
        velora::detail::grownHeight(themeSpacing().controlHeight.standard, *this, d_ptr->fontRole));
    d_ptr->sizeHint = QSize(width, height);
    return d_ptr->sizeHint;
}

bool ComboBox::event(QEvent *event)
{
    const QPointer<ComboBox> self(this);
    const QEvent::Type type = event->type();
    const bool result = QComboBox::event(event);
    if (!self)
        return result;
    // Qt's setEditable() and setLineEdit() are not virtual, so a call through a QComboBox pointer
    // bypasses this class. Checking after each event picks up such a change.
    d_ptr->synchronizeLineEdit();
    // Qt changes the root index and the model column without telling; both repaint the box, so the
    // kept size hint is checked here rather than on every (frequent) sizeHint() call.
    if (d_ptr->sizeHint.isValid() && !d_ptr->widestText.isFreshFor(this)) {
        d_ptr->invalidateSizeHint();
        updateGeometry();
    }
    if (type == QEvent::LayoutDirectionChange) {
        // The editor's rectangle is mirrored by direction and has to be computed again.
        d_ptr->layoutLineEdit();
        update();
    }
    return result;
}

bool ComboBox::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(d_ptr->trackedLineEdit.data());
    if (!edit || watched != edit)
        return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FontChange:
        // Gives the box's font to the editor again after the editor's own font changed.
        d_ptr->lineEditFont.apply(edit, font());
        break;
    case QEvent::FocusIn:
        // The whole text is selected on entry, so typing replaces it.
        edit->selectAll();
        update();
        break;
    case QEvent::FocusOut:
        update();
        break;
    case QEvent::ContextMenu:
        // Only a foreign editor with the default policy gets the library's menu here; a library
        // LineEdit or another policy is left alone. Returning true afterwards keeps the editor
        // from opening a second menu.
        if (!qobject_cast<textfields::LineEdit *>(edit)
            && edit->contextMenuPolicy() == Qt::DefaultContextMenu) {
            auto *menuEvent = static_cast<QContextMenuEvent *>(event);
            QMenu *menu = edit->createStandardContextMenu();
            if (menus_toolbars::detail::showTextEditingContextMenu(edit, menu, menuEvent->globalPos(),
                    QStringLiteral("VeloraComboBox.LineEdit.ContextMenu"))) {
                event->accept();
                return true;
            }
            event->ignore();
        }
        break;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are accepted and dropped, so they neither open the list nor reach the parent.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // The flag is used up by one press, which still takes the focus but does not open the list.
    if (d_ptr->suppressNextPress) {
        d_ptr->suppressNextPress = false;
        d_ptr->pressed = false;
        update();
        event->accept();
        return;
    }
    d_ptr->pressed = true;
    // Stopped and restarted from 0, so that quick clicks each play the whole movement. The end
    // value 1 is also a rest position, as paintEvent() draws the sine of the progress.
    d_ptr->pressAnimation->stop();
    d_ptr->pressAnimation->setStartValue(0.0);
    d_ptr->pressAnimation->setEndValue(1.0);
    velora::detail::startMotionTransition(
        d_ptr->pressAnimation, themeAnimation().slow, true, QAbstractAnimation::KeepWhenStopped);
    const QPointer<ComboBox> self(this);
    if (d_ptr->popupOpen)
        hidePopup();
    else
        showPopup();
    if (self)
        event->accept();
}

void ComboBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        d_ptr->pressed = false;
        update();
    }
    event->accept();
}

void ComboBox::mouseMoveEvent(QMouseEvent *event)
{
    // The separate highlight exists only beside an editor; without one the whole box acts as a
    // single button. A repaint is requested only when the pointer crosses the zone's edge.
    if (d_ptr->trackedLineEdit) {
        const bool inside = d_ptr->chevronZone().contains(event->position().toPoint());
        if (inside != d_ptr->chevronHovered) {
            d_ptr->chevronHovered = inside;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

// The wheel changes the choice only while the box or its editor has the focus. Otherwise the event
// is ignored and passes to the parent, so a page scrolled under the pointer does not alter the
// box.
void ComboBox::wheelEvent(QWheelEvent *event)
{
    d_ptr->synchronizeLineEdit();
    if (hasFocus() || (d_ptr->trackedLineEdit && d_ptr->trackedLineEdit->hasFocus())) {
        QComboBox::wheelEvent(event);
        return;
    }
    event->ignore();
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    d_ptr->synchronizeLineEdit();
    if (hasFocus() || (d_ptr->trackedLineEdit && d_ptr->trackedLineEdit->hasFocus())) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void ComboBox::enterEvent(QEnterEvent *event)
{
    d_ptr->hovered = true;
    update();
    QComboBox::enterEvent(event);
}

void ComboBox::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    d_ptr->chevronHovered = false;
    update();
    QComboBox::leaveEvent(event);
}

void ComboBox::paintEvent(QPaintEvent *)
{
    d_ptr->synchronizeLineEdit();
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors &colors = themeColorsRef();
    const double radius = themeRadius().control;
    const bool enabled = isEnabled();
    const bool editorFocused = d_ptr->trackedLineEdit && d_ptr->trackedLineEdit->hasFocus();

    QRectF border = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    double penWidth = 1.0;
    const painting::DpiPaintMetrics dpi(painter.deviceTransform());
    // Fits the border to whole device pixels when the painter is aligned and scales evenly. At
    // scale 1.5 the stroke rounds to 2 device pixels: the pen is 2 / 1.5 = 1.33 wide and the inset
    // half of that, 0.67, so the stroke's outer edge meets the aligned rectangle.
    if (dpi.pixelAligned && qFuzzyCompare(1.0 + dpi.scaleX, 1.0 + dpi.scaleY)) {
        const double deviceStroke = std::max(1.0, std::round(dpi.scaleX));
        const double inset = deviceStroke / dpi.scaleX / 2.0;
        border = dpi.alignedOuterRect(QRectF(rect())).adjusted(inset, inset, -inset, -inset);
        penWidth = deviceStroke / dpi.scaleX;
    }

    // The order of the tests is the precedence: disabled, then open or pressed, then hovered. A
    // focused editor suppresses the hover colour.
    QColor fill = colors.controlDefault;
    if (!enabled)
        fill = colors.controlDisabled;
    else if (d_ptr->popupOpen || d_ptr->pressed)
        fill = colors.controlTertiary;
    else if (d_ptr->hovered && !editorFocused)
        fill = colors.controlSecondary;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(border, radius, radius);

    QPen pen(enabled ? colors.strokeDefault : velora::detail::disabledStroke(colors, colors.strokeDefault),
        penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(border, radius, radius);

    painter.setPen(Qt::NoPen);
    // The accent bar marks a focused editor; otherwise a thin line closes the bottom edge and
    // disappears while the box is pressed.
    if (enabled && editorFocused) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(0.5, height() - 2.5, width() - 1, 2), radius - 1, radius - 1);
        painter.fillPath(bar, colors.accentDefault);
    } else if (enabled && !d_ptr->pressed) {
        QPainterPath line;
        line.addRoundedRect(QRectF(1, height() - 1.5, width() - 2, 1), 1, 1);
        painter.fillPath(line, colors.strokeSecondary);
    }

    // An editor shows the text itself, so it is drawn here only without one. The area ends 4
    // pixels nearer to the chevron than the editor's: 200 - 1 - 4 - 10 - 12 = 173 for a width of
    // 200, offset 10 and size 12.
    if (!d_ptr->trackedLineEdit) {
        const QRect area(QPoint(d_ptr->contentPaddingH, d_ptr->contentPaddingV),
            QPoint(width() - 1 - 4 - d_ptr->chevronOffset.x() - d_ptr->chevronSize,
                height() - 1 - d_ptr->contentPaddingV));
        const QRect textRect = QStyle::visualRect(layoutDirection(), rect(), area);
        const QFontMetrics metrics(font());
        const QString text = metrics.elidedText(currentText(), Qt::ElideRight, textRect.width());
        // Centred by the font's line box, so that every text of one font stands on one baseline.
        painter.setFont(font());
        painter.setPen(enabled ? colors.textPrimary : colors.textDisabled);
        painter.drawText(QRectF(textRect),
            int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)) | Qt::AlignVCenter, text);
    }

    // The sine is 0 at both ends of the progress and 1 in the middle, so the chevron goes down and
    // returns by itself. At progress 0.5 it sits 3 pixels lower at half its opacity; at 0.25 the
    // sine is 0.71, which rounds to 2 pixels.
    const double s = std::sin(std::numbers::pi * d_ptr->pressProgress);
    QColor glyphColor = enabled ? colors.textSecondary : colors.textDisabled;
    if (enabled && s > 0.0)
        glyphColor.setAlphaF(glyphColor.alphaF() * (1.0 - s / 2.0));
    // A square with 4 pixels around the glyph on each side. Size 12 gives a side of 20; in a box
    // 200 by 32 with offset 10 it starts at x = 200 - 10 - 12 - 4 = 174 and y = 16 - 10 = 6. It is
    // mirrored before the vertical shift, which is the same in both directions.
    const int side = int(std::lround(d_ptr->chevronSize + 8.0));
    const int left = int(std::lround(width() - d_ptr->chevronOffset.x() - d_ptr->chevronSize - 4.0));
    const int top = int(std::lround(height() / 2.0 - (d_ptr->chevronSize + 8) / 2.0));
    QRect box = QStyle::visualRect(layoutDirection(), rect(), QRect(left, top, side, side));
    box.translate(0, d_ptr->chevronOffset.y() + int(std::lround(3.0 * s)));
    if (d_ptr->trackedLineEdit && enabled && d_ptr->chevronHovered) {
        const double r = std::max(0.0, radius - 1);
        painter.setBrush(d_ptr->pressed ? colors.subtleTertiary : colors.subtleSecondary);
        painter.drawRoundedRect(QRectF(box), r, r);
    }
    painter.setPen(glyphColor);
    Typography::Icons::paintGlyph(painter, QRectF(box), d_ptr->chevronGlyph, d_ptr->chevronSize);

    // Painted last, so that neither fill nor border covers the focus ring.
    if (velora::detail::showsKeyboardFocus(this)) {
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), radius, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void ComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    d_ptr->layoutLineEdit();
}

void ComboBox::changeEvent(QEvent *event)
{
    const QPointer<ComboBox> self(this);
    QComboBox::changeEvent(event);
    if (!self)
        return;
    if (event->type() == QEvent::FontChange) {
        // A font change that applyFontRole() did not cause counts as the application's, including
        // one set through a QWidget pointer. Later theme updates then leave that font alone.
        if (!d_ptr->applyingFontRole)
            d_ptr->userFont = true;
        // Dropped before synchronizeFont(), which takes the new height from sizeHint().
        d_ptr->invalidateSizeHint();
        d_ptr->synchronizeFont();
    }
}

void ComboBox::onThemeUpdated()
{
    // The role's font is applied next and only then is the box measured, so height and editor
    // follow the new theme's font. A font set by the application is kept, but the heights and
    // spacing of the theme still take effect.
    d_ptr->sizeHint = QSize();
    if (!d_ptr->userFont)
        d_ptr->applyFontRole();
    d_ptr->synchronizeFont();
    if (d_ptr->popup)
        d_ptr->popup->onThemeUpdated();
    d_ptr->synchronizeLineEdit();
    if (d_ptr->trackedLineEdit)
        d_ptr->applyLineEditStyle();
    update();
}

} // namespace velora::basicinput

namespace velora::compatibility {

// Emits the signal on behalf of the box for code outside it; a null box is ignored.
void emitComboBoxTextActivated(QComboBox *box, const QString &text)
{
    const QPointer<QComboBox> guard(box);
    if (guard)
        Q_EMIT guard->textActivated(text);
}

} // namespace velora::compatibility
