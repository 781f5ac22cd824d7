#pragma once

#include <zuzezuza/core/AnchorLayout.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

namespace velora {

//! One change of a state: `target`'s property `property` is set to `value` (a name the class does not
//! declare sets a dynamic property). A destroyed target is skipped.
struct PropertyChange
{
    QPointer<QObject> target;
    QByteArray property;
    QVariant value;
};

//! A named state: its changes are applied in list order.
struct QMLState
{
    QString name;
    QList<PropertyChange> changes;
};

/*!
    Makes one property of an object follow a property of another object through the source's notify
    signal. The links live as children of the objects they write to and end with them; there is no
    unbinding.
*/
class VELORA_EXPORT PropertyBinder
{
public:
    enum class Direction : int {
        OneWay = 0, //!< the target follows the source
        TwoWay = 1, //!< each follows the other
    };

    /*!
        Copies `source`'s `sourceProperty` into `target`'s `targetProperty` at once and on every notify
        signal of the source property; with TwoWay also back from the target on its notify signal. Does
        nothing when an object is null or a property is not declared or not readable. Values are written
        only when they differ, so a two-way pair settles after one copy.
    */
    static void bind(QObject *source, const char *sourceProperty, QObject *target, const char *targetProperty,
        Direction direction);

    PropertyBinder() = delete;
};

class QMLPlusPrivate;

/*!
    The mix-in base of every control, beside the Qt widget class and the theme element base. It is not
    a QObject itself.

    - anchors(): the control's anchor record, read by an AnchorLayout that holds the control.
    - Named states: addState() defines a list of property changes, setState() switches. A switch first
      puts back every value that states have replaced (remembered once per target and property, at the
      first change), then applies the new state. The empty name means no state. A switch requested from
      code that a running switch triggers is queued, the latest request winning; endless alternation is
      cut off with a warning on the "zuzezuza.layout" category.
    - bind(): makes a property of the control follow a property of another object.
*/
class VELORA_EXPORT QMLPlus
{
public:
    QMLPlus();
    //! Drops the watches on remembered targets; restores nothing.
    virtual ~QMLPlus();

    //! The anchor record, created empty (every edge NoEdge, no fill) on first use. Layouts read it at
    //! every pass; invalidate the layout after editing it.
    AnchorLayout::Anchors &anchors();

    //! Stores `state` under its name, replacing an earlier definition. Nothing is applied, not even
    //! when it is the current state: a redefinition takes effect at the next switch into it.
    void addState(const QMLState &state);
    //! Switches to the state `name`; the empty name returns every changed property to its remembered
    //! value. The current name and names never added are ignored.
    void setState(const QString &name);
    //! The name of the state last applied; empty when no state is applied.
    QString currentState() const;

    //! Makes this control's `property` follow `source`'s `sourceProperty` (see PropertyBinder::bind).
    //! The control must be a QWidget; otherwise nothing is bound and a warning is logged.
    void bind(const char *property, QObject *source, const char *sourceProperty,
        PropertyBinder::Direction direction);

protected:
    void applyState(const QString &name);
    //! Puts back every remembered value; false when this element was destroyed meanwhile.
    bool restoreDefaultValues();
    void rememberDefaultValue(QObject *target, const QByteArray &property);

private:
    Q_DISABLE_COPY_MOVE(QMLPlus)

    QObject *asObject();
    QMLPlusPrivate &ensurePrivate();

    // Created on first use: most controls never use anchors, states or bindings.
    std::unique_ptr<QMLPlusPrivate> d_ptr;
};

} // namespace velora
