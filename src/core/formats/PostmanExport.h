#pragma once

// A collection written as a Postman v2.1 collection, for moving to or sharing with that format.

#include "core/formats/TextFileSaver.h"
#include "core/model/Collection.h"
#include "core/model/Json.h"

namespace brindlet {

/// The collection as a Postman v2.1 document: its variables, folders (with their variables) and
/// requests in display order. Each request carries the body of its body type, the authentication
/// of its scheme (an API key added beside another scheme becomes a header or query row, as Postman
/// has one scheme per request) and its assertions and captures as a test script.
Json postmanCollectionDocument(const Collection& collection);

/// `postmanCollectionDocument` as a file named "<collection>.postman_collection.json".
TextFile postmanCollectionFile(const Collection& collection);

} // namespace brindlet
