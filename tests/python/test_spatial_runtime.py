"""The spatial runtime, the texture host and the particle layer from Python, on the offscreen platform."""
import copy
import gc

import pytest
from PySide6.QtCore import QCoreApplication, QEvent, QObject, QRectF, QSize, Qt
from PySide6.QtGui import QSurface, QTransform
from PySide6.QtWidgets import QWidget


def test_runtime_is_a_value_type_of_static_functions(zz, qapp):
    runtime = zz.velora.SpatialRuntime
    assert not hasattr(zz.velora, "spatial")
    first = runtime()
    assert isinstance(copy.copy(first), runtime)
    assert isinstance(runtime(first), runtime)
    # Static: reachable on the class and on an instance alike.
    assert first.supportsOpenGLDisplay() == runtime.supportsOpenGLDisplay()


def test_offscreen_answers(zz, qapp):
    runtime = zz.velora.SpatialRuntime
    assert qapp.platformName() == "offscreen"
    assert runtime.supportsOpenGLDisplay() is False
    assert runtime.preflightFailure() == ""  # not probed here
    assert runtime.currentRendererName() == ""
    assert runtime.maximumTextureDimension() == 0
    assert runtime.needsNativeGlyphCoverage(1.0) is False
    style = qapp.style()
    runtime.prepareApplication()
    assert qapp.style() is style


@pytest.mark.parametrize("renderer, hardware", [
    ("", False),
    ("llvmpipe (LLVM 19.1.7, 256 bits)", False),
    ("GDI Generic", False),
    ("AMD Radeon RX 7600 (radeonsi, navi33, LLVM 19.1.7)", True),
])
def test_hardware_renderer(zz, renderer, hardware):
    assert zz.velora.SpatialRuntime.isHardwareRenderer(renderer) is hardware


def test_prepare_window_refuses_here(zz, qapp):
    runtime = zz.velora.SpatialRuntime
    window = zz.velora.windowing.Window()
    assert runtime.prepareWindow(None) is False
    assert runtime.prepareWindow(window) is False
    assert runtime.prepareWindow(window, QSurface.SurfaceType.OpenGLSurface) is False
    assert not window.testAttribute(Qt.WidgetAttribute.WA_NativeWindow)


def test_texture_host_under_its_private_name(zz, qapp):
    v = zz.velora
    assert not hasattr(v, "SpatialTextureHost")
    host_type = v._SpatialTextureHost
    assert host_type.__mro__[1] is QWidget
    assert host_type.isSupported() is False and host_type.isPreferred() is False
    assert host_type.preflightFailure() == "A hardware graphics device is unavailable."
    host = host_type()
    statistics = host.statistics()
    assert sorted(statistics) == ["backend", "cacheBudgetBytes", "cacheDpr", "cacheEstimatedBytes", "captures",
                                  "maxCacheDimension", "paints", "renderer", "uploads"]
    assert statistics["cacheBudgetBytes"] == 201326592
    assert statistics["paints"] == 0 and statistics["renderer"] == ""
    host.setLayerCount(100)
    host.setLayer(3, QRectF(0, 0, 40, 30), QTransform(), 7, 4.0)
    host.setSceneClip(QRectF(0, 0, 10, 10))
    assert host.grabFramebuffer().isNull()
    assert host.isReady() is False


def test_particle_layer_without_context(zz, qapp):
    v = zz.velora
    assert v.ParticleLayer.__mro__[1] is QObject
    backdrop = v.ParticleBackdrop(gpuAccelerationEnabled=True)
    backdrop.resize(200, 100)
    backdrop.show()
    changes = []
    layer = v.ParticleLayer(backdrop, activeChanged=changes.append)
    assert layer.render(1.0) is False
    assert changes == []
    assert layer.isActive() is False and layer.property("active") is False
    assert layer.textureId() == 0
    assert not layer.textureSize().isValid()
    assert layer.allocatedBytes() == 0 and layer.renderedFrameCount() == 0
    assert v.ParticleLayer.estimatedBytes(QSize(800, 600), 1.5) == 0
    assert layer.backdrop() is backdrop
    backdrop.deleteLater()
    QCoreApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    assert layer.backdrop() is None


def test_particle_layer_lives_with_its_parent(zz, qapp):
    v = zz.velora
    backdrop = v.ParticleBackdrop()
    v.ParticleLayer(backdrop, backdrop)
    gc.collect()
    layers = backdrop.findChildren(v.ParticleLayer)
    assert len(layers) == 1 and layers[0].backdrop() is backdrop


def test_particle_layer_subclass(zz, qapp):
    class Counting(zz.velora.ParticleLayer):
        def __init__(self, backdrop):
            super().__init__(backdrop)
            self.seen = 0

        def eventFilter(self, watched, event):  # noqa: N802 (Qt naming)
            self.seen += 1
            return super().eventFilter(watched, event)

    backdrop = zz.velora.ParticleBackdrop()
    layer = Counting(backdrop)
    backdrop.resize(120, 80)
    backdrop.show()
    qapp.processEvents()
    assert layer.seen > 0
    assert layer.render(1.0) is False
