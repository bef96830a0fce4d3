// The context menus of the project tree's nodes, one pop-up each, and the
// insert commands they hold beside the explorer's edit commands.
#pragma once

#include "platform/ui/Types.h"

#include <cstdint>

inline constexpr uint64_t kQmdeMenuSourceFolder = 204;
inline constexpr uint64_t kQmdeMenuSource = 205;
inline constexpr uint64_t kQmdeMenuProject = 206;
inline constexpr uint64_t kQmdeMenuLink = 207;
inline constexpr uint64_t kQmdeMenuManualInstruction = 208;
inline constexpr uint64_t kQmdeMenuBroker = 210;
inline constexpr uint64_t kQmdeMenuSpecial = 211;
inline constexpr uint64_t kQmdeMenuModel = 7602;
inline constexpr uint64_t kQmdeMenuModelling = 7603;
inline constexpr uint64_t kQmdeMenuTrading = 7604;
inline constexpr uint64_t kQmdeMenuPort = 7605;
inline constexpr uint64_t kQmdeMenuStock = 7606;
inline constexpr uint64_t kQmdeMenuModelsFolder = 7607;

inline constexpr uint64_t kQmdeCmdInsertFolder = 50011;
inline constexpr uint64_t kQmdeCmdInsertSource = 50012;
inline constexpr uint64_t kQmdeCmdInsertModel = 50013;
inline constexpr uint64_t kQmdeCmdInsertStock = 50015;
// The special sources, in the order of their kinds; the database has a
// command but no menu item.
inline constexpr uint64_t kQmdeCmdInsertSymbols = 40082;
inline constexpr uint64_t kQmdeCmdInsertHistoricalDates = 40083;
inline constexpr uint64_t kQmdeCmdInsertInterestRate = 40084;
inline constexpr uint64_t kQmdeCmdInsertPriceTimeSeries = 40085;
inline constexpr uint64_t kQmdeCmdInsertDatabase = 40086;
inline constexpr uint64_t kQmdeCmdInsertVolatility = 40087;
inline constexpr uint64_t kQmdeCmdInsertSpecialFirst = kQmdeCmdInsertSymbols;
inline constexpr uint64_t kQmdeCmdInsertSpecialLast = kQmdeCmdInsertVolatility;

// Registers every context menu once per process.
void QmdeAddContextMenus(zor::platform::ui::HINSTANCE instance);
