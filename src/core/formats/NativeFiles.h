#pragma once

#include "core/formats/TextFileSaver.h"
#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/model/Error.h"
#include "core/model/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brindlet {

/// File names of the native files, the name and ".brindlet.json"; an empty name takes "collection"
/// or "request".
std::string collectionFileName(std::string_view collectionName);
std::string requestFileName(std::string_view itemName);
/// The name in lower case with every run of white space as "-", then "-environment.json".
std::string environmentFileName(std::string_view environmentName);

/// Type tags of the native files. Files written before these tags existed carry the old ones,
/// which still import.
inline constexpr std::string_view kCollectionFileType = "brindlet_collection";
inline constexpr std::string_view kRequestFileType = "brindlet_request";
inline constexpr std::string_view kOldCollectionFileType = "zantrel_collection";
inline constexpr std::string_view kOldRequestFileType = "velmor_request";

/// The collection file (type `kCollectionFileType`) stamped with the export time.
TextFile nativeCollectionFile(const Collection& collection, std::int64_t exportedAtMs);
/// The request file (type `kRequestFileType`) of one stored request.
TextFile nativeRequestFile(const RequestItem& item, std::int64_t exportedAtMs);
/// The environment file: the record as stored, without a type tag.
TextFile nativeEnvironmentFile(const Environment& environment);

/// Saves the collection file.
void exportCollectionFile(const Collection& collection, std::int64_t nowMs, TextFileSaver& saver);
void exportRequest(const RequestItem& item, std::int64_t nowMs, TextFileSaver& saver);
void exportEnvironmentFile(const Environment& environment, TextFileSaver& saver);

/// A collection file or record as a new collection: every folder, item and request gets a new
/// id; the file's own id, version, type and metadata are dropped.
Result<Collection> importNativeCollection(const Json& document);
/// A request file as a new collection "<name> Collection" holding that one item, which keeps
/// the file's item id and its request unchanged.
Result<Collection> importNativeRequest(const Json& document);
/// An environment file as an environment; a missing id is made, a missing name is "Imported
/// Environment" and missing variables are none. Variables that are not an object fail with
/// "Environment must have a variables object".
Result<Environment> importNativeEnvironment(const Json& document);

} // namespace brindlet
