#pragma once

namespace Zelmar::Ostrel::Entities {

class IUndoRedoInteractor {
public:
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    // Ends recording and forgets the history.
    virtual void Clear() = 0;
    virtual ~IUndoRedoInteractor() = default;
};

} // namespace Zelmar::Ostrel::Entities
