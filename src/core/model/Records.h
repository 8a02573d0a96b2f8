#pragma once

// Every shared record with its JSON mapping, for code that handles several of them.

#include "core/model/Collection.h"
#include "core/model/Cookie.h"
#include "core/model/Environment.h"
#include "core/model/HistoryEntry.h"
#include "core/model/JsonRecord.h"
#include "core/model/LinkedWorkspace.h"
#include "core/model/RecentItem.h"
#include "core/model/Request.h"
#include "core/model/Response.h"
#include "core/model/SavedRequest.h"
