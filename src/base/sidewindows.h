// The side windows a card opens that belong to the partners subsystem: the document files of an owner and
// the calls received from it. Their subsystem installs them at program start; a card shows its button
// disabled while its entry is not installed.
#pragma once

#include <functional>
#include <string>

// The document files of the owner key ("M" + customer number, "C" + partner number), titled with the name.
using DocumentFilesEntry = std::function<void(const std::string& ownerKey, const std::string& ownerName)>;
DocumentFilesEntry SetDocumentFiles(DocumentFilesEntry entry);
bool HasDocumentFiles();
// False when no entry is installed.
bool ShowDocumentFiles(const std::string& ownerKey, const std::string& ownerName);

// The calls received from a record of a kind ("P" customers, "C" partners) and key (its number).
using ReceivedCallsEntry = std::function<void(const std::string& kind, const std::string& key)>;
ReceivedCallsEntry SetReceivedCalls(ReceivedCallsEntry entry);
bool HasReceivedCalls();
bool ShowReceivedCalls(const std::string& kind, const std::string& key);
