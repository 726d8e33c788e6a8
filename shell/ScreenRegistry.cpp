/*
 * Keeps the functions that open or make screens, keyed by id, and hands them out by pointer.
 * Registration fills the maps; a lookup returns null for an id without an entry, leaving the
 * fallback to the caller.
 */
#include "shell/ScreenRegistry.h"

namespace varnly::shell {

void ScreenRegistry::AddCommand(CommandId id, CommandOpener opener) {
    commands_[id] = std::move(opener);
}

void ScreenRegistry::AddSetupPage(SetupPageId id, SetupPageFactory factory) {
    setup_pages_[id] = std::move(factory);
}

void ScreenRegistry::SetMainPage(MainPageFactory factory) { main_page_ = std::move(factory); }

const ScreenRegistry::CommandOpener* ScreenRegistry::FindCommand(CommandId id) const {
    const auto it = commands_.find(id);
    // Points at the entry inside the map, so it must not be used after Clear().
    return it == commands_.end() ? nullptr : &it->second;
}

const ScreenRegistry::SetupPageFactory* ScreenRegistry::FindSetupPage(SetupPageId id) const {
    const auto it = setup_pages_.find(id);
    return it == setup_pages_.end() ? nullptr : &it->second;
}

const ScreenRegistry::MainPageFactory* ScreenRegistry::MainPage() const {
    // An empty function counts as no main page, which is also the state Clear() restores.
    return main_page_ ? &main_page_ : nullptr;
}

void ScreenRegistry::Clear() {
    commands_.clear();
    setup_pages_.clear();
    main_page_ = nullptr;
}

ScreenRegistry& Screens() {
    // Built on the first call, so registration does not depend on the initialization order of
    // other globals.
    static ScreenRegistry registry;
    return registry;
}

}  // namespace varnly::shell
