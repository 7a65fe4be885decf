/*
 * Keeps a list of instantiated copies and switches which one is visible. OnEnable hooks up the
 * buttons, Start fills the list, and Next and Previous move _currentIndex, then leave the
 * switching to Select. While the list is empty a press changes nothing.
 */
#include "garage/selecao.h"

#include "garage/SetSelector.h"

namespace slammed {

void selecao::OnEnable() {
    // Through a Ref: a press after the browser is gone stops that listener, nothing worse.
    const engine::Ref<selecao> self(this);
    if (!nextListening_) {
        _nextButton->AddListener([self] { self->Next(); });
        // Set only after AddListener returns, so an attempt that throws is repeated at the next
        // enable.
        nextListening_ = true;
    }
    if (!previousListening_) {
        _previousButton->AddListener([self] { self->Previous(); });
        previousListening_ = true;
    }
}

void selecao::Start() {
    if (_myPrefabs.Length() < 2) return;
    // Every template is checked before the first copy, so a missing one makes none.
    for (const engine::Template& t : _myPrefabs)
        if (!t) throw engine::MissingReference("template in _myPrefabs");
    const engine::Quat turn = transform().rotation();
    for (const engine::Template& t : _myPrefabs) {
        engine::Object& copy = engine::Instantiate(t, transform().position(), turn);
        copy.transform().setPosition({0, 0, 0});
        copy.SetActive(false);
        _myObjects.push_back(&copy);
    }
    // Both refs start on the same copy, so the first Select has one to hide.
    _nextObject = _myObjects[_currentIndex];
    _previousObject = _nextObject;
    _nextObject->SetActive(true);
}

void selecao::Next() {
    if (_myObjects.empty()) return;
    _currentIndex = StepNext(_currentIndex, _myObjects.Length());
    Select();
}

void selecao::Previous() {
    if (_myObjects.empty()) return;
    // With 3 copies, index 0 goes to 2.
    _currentIndex = StepPrevious(_currentIndex, _myObjects.Length());
    Select();
}

void selecao::Select() {
    _previousObject = _nextObject;
    _nextObject = _myObjects[_currentIndex];
    // Hiding comes first: if both refs name the same copy, as when Select runs with the index
    // unchanged, it ends up visible.
    _previousObject->SetActive(false);
    _nextObject->SetActive(true);
}

void selecao::Describe(engine::TypeBuilder<selecao>& t) {
    t.field("_myPrefabs", &selecao::_myPrefabs)
        .field("_myObjects", &selecao::_myObjects)
        .field("_currentIndex", &selecao::_currentIndex)
        .field("_nextButton", &selecao::_nextButton)
        .field("_previousButton", &selecao::_previousButton)
        .field("_nextObject", &selecao::_nextObject)
        .field("_previousObject", &selecao::_previousObject);
}

}  // namespace slammed
