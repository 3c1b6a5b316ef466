#pragma once

#include "media/OstrelCore/ITranscoderModelEvent.h"

#include <string>
#include <vector>

namespace Zelmar {
namespace Test {

// Hands each event of the conversion list to Record as a line of text: "status 5", "added 3",
// "list 1 2", "changed 3", "removed 3", "aborted 2" (the number of outputs). How a completed
// run reads is the recorder's own.
class ModelEventTexts : public ITranscoderModelEvent {
public:
    void OnStatusChanged(unsigned int flags) override { Record("status " + std::to_string(flags)); }
    void OnItemAdded(unsigned int uid) override { Record("added " + std::to_string(uid)); }
    void OnItemsAdded(const std::vector<unsigned int>& uids) override
    {
        std::string text = "list";
        for (unsigned int uid : uids) {
            text += " " + std::to_string(uid);
        }
        Record(text);
    }
    void OnItemChanged(unsigned int uid) override { Record("changed " + std::to_string(uid)); }
    void OnItemRemoved(unsigned int uid) override { Record("removed " + std::to_string(uid)); }
    void OnAllTranscodingAborted(const PathList& outputs) override
    {
        Record("aborted " + std::to_string(outputs.size()));
    }

protected:
    virtual void Record(const std::string& event) = 0;
};

} // namespace Test
} // namespace Zelmar
