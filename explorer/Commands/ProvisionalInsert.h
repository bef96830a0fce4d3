// Nodes that a paste or a drop brings into the storage stay provisional
// until their insert command has run: a key collector holds their keys and,
// released, removes them again.
#pragma once

#include "core/common/Object/Ptr.h"

struct IZorStnKey;
struct IZorStnStorage;
struct IZorStxKeyCollector;
struct IZorUiExpCommands;
struct IZorUiExpProjectCallback;
struct IZorUiExpProjectControl;
struct IZorUiExpTreeViewCallback;

// A new link node to target, made by the tree rules and stored under a new
// key that the handed-out collector holds. False, with nothing handed out,
// when the rules make no link or the storage gives no key.
bool ZorUiExpStoreNewLink(IZorUiExpTreeViewCallback* rules, IZorStnStorage* storage, IZorStnKey* target,
                          CZorPtr<IZorStnKey>& key, CZorPtr<IZorStxKeyCollector>& collector);

// Asks the project callback about every node under root, then inserts the
// subtree as one command; the keys are kept (the collector cleared) only when
// the insert ran.
void ZorUiExpInsertProvisional(IZorUiExpCommands* commands, IZorUiExpProjectCallback* callback,
                               IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* root,
                               IZorStnKey* parent, IZorStnKey* after, IZorStnKey* before,
                               IZorStxKeyCollector* collector);
