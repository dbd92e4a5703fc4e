#pragma once

namespace motorcade {

class ContentChecks;

// The rules the game's code relies on in every level, its menus and its templates. A rule
// applies once the classes it names are registered, so each game subsystem's rules switch on
// as the subsystem arrives.
void AddAuthoringContract(ContentChecks& checks);
// The rules that keep a level playable: one hub and one HUD, values that let the convoy move
// and the cars be wrecked, a finish ahead of the start, prices that cost.
void AddPlayabilityRules(ContentChecks& checks);

}  // namespace motorcade
