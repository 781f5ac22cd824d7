#pragma once

#include "collections/StackView.h"

#include <QtCore/QEvent>
#include <QtCore/QMetaEnum>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>

namespace stackviewtest {

using velora::WidgetOwnership;
using velora::collections::StackView;
using Status = StackView::StackViewItemStatus;
using Operation = StackView::StackViewTransitionOperation;
using Type = StackView::StackViewTransitionType;

template<typename Enum> QString key(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

inline QString nameOf(const QWidget *widget)
{
    return widget ? widget->objectName() : QStringLiteral("null");
}

/*!
    Records every signal of a view as one line ("itemStatusChanged(A,Deactivating)"), in order, and
    the release of watched widgets as "released(A)" when they leave the view for another parent or
    none. mark() inserts a line of its own, such as the point where an operation returned.
*/
class Recorder : public QObject
{
public:
    explicit Recorder(StackView *view)
        : m_view(view)
    {
        connect(view, &StackView::depthChanged, this,
            [this](int depth) { add("depthChanged", QString::number(depth)); });
        connect(view, &StackView::currentItemChanged, this,
            [this](QWidget *w) { add("currentItemChanged", nameOf(w)); });
        connect(view, &StackView::initialItemChanged, this,
            [this](QWidget *w) { add("initialItemChanged", nameOf(w)); });
        connect(view, &StackView::busyChanged, this, [this](bool busy) {
            add("busyChanged", busy ? QStringLiteral("true") : QStringLiteral("false"));
        });
        connect(view, &StackView::itemPushed, this, [this](QWidget *w) { add("itemPushed", nameOf(w)); });
        connect(view, &StackView::itemPopped, this, [this](QWidget *w) { add("itemPopped", nameOf(w)); });
        connect(view, &StackView::itemReplaced, this,
            [this](QWidget *from, QWidget *to) { add("itemReplaced", nameOf(from) + u',' + nameOf(to)); });
        connect(view, &StackView::itemStatusChanged, this,
            [this](QWidget *w, Status status) { add("itemStatusChanged", nameOf(w) + u',' + key(status)); });
        connect(view, &StackView::transitionStarted, this, [this](Operation op, QWidget *from, QWidget *to) {
            add("transitionStarted", key(op) + u',' + nameOf(from) + u',' + nameOf(to));
        });
        connect(view, &StackView::transitionFinished, this, [this](Operation op, QWidget *from, QWidget *to) {
            ++finished;
            add("transitionFinished", key(op) + u',' + nameOf(from) + u',' + nameOf(to));
        });
    }

    void watch(QWidget *widget) { widget->installEventFilter(this); }
    void mark(const QString &line) { lines.append(line); }
    void reset()
    {
        lines.clear();
        finished = 0;
    }

    QStringList lines;
    int finished = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->parentWidget() != m_view.data())
                add("released", nameOf(widget));
        }
        return false;
    }

private:
    void add(const char *signal, const QString &arguments)
    {
        lines.append(QString::fromLatin1(signal) + u'(' + arguments + u')');
    }

    QPointer<StackView> m_view;
};

/*!
    A shown 800 x 600 view with named pages A, B, C, D, X and Y, each a child of a holder widget until
    it is handed to the view. Transitions are short so that animated tests finish quickly.
*/
struct StackFixture
{
    StackFixture()
        : window(std::make_unique<QWidget>())
        , holder(new QWidget(window.get()))
        , view(new StackView(window.get()))
    {
        window->resize(800, 600);
        view->setGeometry(0, 0, 800, 600);
        holder->hide();
        for (const char *name : { "A", "B", "C", "D", "X", "Y" }) {
            auto *page = new QWidget(holder);
            page->setObjectName(QString::fromLatin1(name));
            pages[QString::fromLatin1(name)] = page;
        }
        view->setTransitionDuration(40);
        window->show();
    }

    ~StackFixture()
    {
        // Pages released without a parent would outlive the window.
        for (auto &[name, page] : pages)
            delete page.data();
    }

    QWidget *page(const QString &name) const { return pages.at(name); }

    // Builds the stack from the names, bottom first, without animation or recording.
    void build(const QStringList &names, WidgetOwnership ownership = WidgetOwnership::Borrowed)
    {
        const Type type = view->transitionType();
        view->setTransitionType(Type::Immediate);
        for (const QString &name : names)
            view->push(page(name), ownership);
        view->setTransitionType(type);
    }

    std::unique_ptr<QWidget> window;
    QWidget *holder;
    QPointer<StackView> view;
    std::map<QString, QPointer<QWidget>> pages;
};

} // namespace stackviewtest
