#include "track/DirtPart.h"

#include "platform/core/GameObject.h"

using namespace velmora;

void DirtPart::describe(Fields<DirtPart>& f) { f("_mesh", &DirtPart::_mesh)("_active", &DirtPart::_active); }

void DirtPart::start() {
    // The renderer's state is left as the scene has it: hidden, to match _active.
    _mesh = gameObject().getComponent<MeshRenderer>();
}

void DirtPart::setActive() {
    if (_active) return;
    if (_mesh) _mesh->setEnabled(true);
    _active = true;
}

void DirtPart::setNotActive() {
    if (!_active) return;
    if (_mesh) _mesh->setEnabled(false);
    _active = false;
}
