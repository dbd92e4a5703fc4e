#pragma once

namespace motorcade {

// The folder of the player's store where the page keeps it: in a browser page, a folder of the
// page's file system that mirrors IndexedDB (mounted and loaded before the game starts), so
// that a reload, a closed tab or a restarted browser finds the wallet, the level and the
// upgrades again. On the desktop the store is on disk already and these calls do nothing.
inline constexpr const char* kPersistentFolder = "/data";

// A write has been committed: the folder is to be copied to IndexedDB at the next flush.
void RequestPersistentFolderSync();
// Copies the folder to IndexedDB if a write asked for it since the last flush; called once per
// frame. The copy runs in the background; one asked for while another runs follows it.
void FlushPersistentFolder();

}  // namespace motorcade
