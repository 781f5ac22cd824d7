#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace velora::navigation {
class NavigationView;
}

/// One place of the frame: its icon catalog key, its title in the pane and its page.
struct Place
{
    QString iconKey;
    QString title;
    QWidget *page = nullptr;
};

/*!
    A working application frame, ready to copy. The pane lists the places and the navigation view's own
    content host holds their pages (it deletes them with the frame): choosing a place, by pointer or by
    the arrow keys, shows its page; Back returns to the pages shown before; the pane button opens and
    closes the pane in every display mode. The view follows its width (display mode Auto) unless given
    a mode of its own.
*/
class NavigationFrame : public QWidget
{
public:
    explicit NavigationFrame(const QList<Place> &places, QWidget *parent = nullptr);

    velora::navigation::NavigationView *navigationView() const { return m_view; }

private:
    velora::navigation::NavigationView *m_view = nullptr;
};
