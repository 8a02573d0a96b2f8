#pragma once

// The names and file contents of the workspace folder, shared by its writer and its reader.

#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/model/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet::workspace_layout {

inline constexpr std::string_view kWorkspaceFile = "workspace.json";
inline constexpr std::string_view kGitignoreFile = ".gitignore";
inline constexpr std::string_view kCollectionsFolder = "collections";
inline constexpr std::string_view kEnvironmentsFolder = "environments";
inline constexpr std::string_view kCollectionFile = "_collection.json";
inline constexpr std::string_view kFolderFile = "_folder.json";
inline constexpr std::string_view kManifestFile = "_manifest.json";
inline constexpr std::string_view kWorkspaceType = "brindlet_workspace";
/// The type of workspace folders written before `kWorkspaceType`; they still read.
inline constexpr std::string_view kOldWorkspaceType = "velmor_workspace";

inline constexpr std::string_view kGitignoreText = "# Brindlet Workspace - Auto-generated\n"
                                                   "# DO NOT commit secrets!\n"
                                                   "\n"
                                                   "# Environment files contain sensitive values\n"
                                                   "environments/*.env\n"
                                                   "\n"
                                                   "# OS files\n"
                                                   ".DS_Store\n"
                                                   "Thumbs.db\n"
                                                   "*.swp\n"
                                                   "*~\n"
                                                   "\n"
                                                   "# Editor directories\n"
                                                   ".idea/\n"
                                                   ".vscode/\n";

/// The entry name of each node in its parent folder, in list order: the slug for a folder, the
/// slug and ".json" for a request. Names are unique among the siblings and never those of the
/// metadata files: a later clash gets "-2", "-3", … and a request slug that begins with "_"
/// (which readers take for metadata) gets "request-" in front.
std::vector<std::string> nodeEntryNames(const std::vector<CollectionNode>& items);

/// The `order` entry of a node: its entry name, with "/" after a folder's.
std::string orderEntry(const CollectionNode& node, const std::string& entryName);

/// The folder name of each collection below "collections/", unique in list order.
std::vector<std::string> collectionFolderNames(const std::vector<Collection>& collections);

/// The ".env" file name of each environment below "environments/", unique in list order.
std::vector<std::string> environmentFileNames(const std::vector<Environment>& environments);

/// `workspace.json`.
Json workspaceFileJson(std::string_view name, std::int64_t nowMs);
/// `_collection.json`, with the top-level `order` of its folder.
Json collectionFileJson(const Collection& collection, const Json& order, std::int64_t nowMs);
/// `_folder.json`.
Json folderFileJson(const Folder& folder, const Json& order);
/// `environments/_manifest.json`; `fileNames` from `environmentFileNames`.
Json manifestJson(const std::vector<Environment>& environments, const std::vector<std::string>& fileNames);

} // namespace brindlet::workspace_layout
