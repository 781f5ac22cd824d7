"""Progress bar and ring, info badge and avatar from Python: keywords, enums, signals, subclassing, ownership."""
import gc

import pytest
from PySide6.QtWidgets import QWidget


@pytest.mark.parametrize("name", ["ProgressBar", "ProgressRing", "InfoBadge", "Avatar"])
def test_each_class_has_one_qt_base(zz, name):
    cls = getattr(zz.velora, name)
    assert cls.__mro__[1] is QWidget
    assert not any(t.__name__ in ("VeloraElement", "QMLPlus") for t in cls.__mro__)


def test_enumerations(zz):
    v = zz.velora
    assert [int(m) for m in (v.ProgressRing.ProgressRingSize.Small, v.ProgressRing.ProgressRingSize.Medium,
                             v.ProgressRing.ProgressRingSize.Large)] == [0, 1, 2]
    assert int(v.ProgressRing.ProgressRingStatus.Error) == 2
    assert int(v.InfoBadge.InfoBadgeDisplayMode.Value) == 3
    assert int(v.InfoBadge.InfoBadgeStatus.Critical) == 4
    assert int(v.Avatar.AvatarSize.ExtraLarge) == 56
    assert int(v.Avatar.PresenceStatus.None_) == 0
    assert int(v.Avatar.PresenceStatus.Offline) == 5


def test_ring_by_keyword_with_value_round_trip_through_set_range(zzr):
    ring_type = zzr.velora.ProgressRing
    ring = ring_type(isActive=True, ringSize=ring_type.ProgressRingSize.Large, isIndeterminate=False)
    assert ring.isActive()
    assert ring.ringSize() == ring_type.ProgressRingSize.Large
    assert ring.sizeHint().width() == 64
    seen = []
    ring.valueChanged.connect(seen.append)
    ring.setValue(80)
    ring.setRange(0, 50)
    assert seen == [80, 50]
    assert ring.value() == 50
    assert ring.progressRatio() == 1.0


def test_bar_subclass_hears_theme_updates(zzr):
    class Bar(zzr.velora.ProgressBar):
        def __init__(self):
            super().__init__(value=40.0, isIndeterminate=False)
            self.updates = 0

        def onThemeUpdated(self):
            self.updates += 1
            super().onThemeUpdated()

    bar = Bar()
    assert bar.value() == 40.0
    assert bar.progressText() == "40"
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert bar.updates >= 1


def test_avatar_initials_and_presence_badge_child(zzr):
    avatar = zzr.velora.Avatar("alpha beta")
    assert avatar.effectiveInitials() == "AB"
    avatar.setPresence(zzr.velora.Avatar.PresenceStatus.Busy)
    badge = avatar.presenceBadge()
    assert isinstance(badge, zzr.velora.InfoBadge)
    assert badge.objectName() == "veloraAvatarPresenceBadge"
    assert badge.status() == zzr.velora.InfoBadge.InfoBadgeStatus.Critical
    del badge
    gc.collect()
    # The wrapper lives with the avatar: fetching it again gives a working object.
    assert avatar.presenceBadge().isVisibleTo(avatar)


def test_badge_by_keyword(zzr):
    badge = zzr.velora.InfoBadge(value=1000, status=zzr.velora.InfoBadge.InfoBadgeStatus.Success)
    assert badge.effectiveDisplayMode() == zzr.velora.InfoBadge.InfoBadgeDisplayMode.Value
    size = badge.sizeHint()
    assert size.width() > size.height() == 16
    values = []
    badge.valueChanged.connect(values.append)
    badge.setValue(-7)
    assert values == [-1]
