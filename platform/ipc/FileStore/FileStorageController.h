#pragma once

#include "ipc/FileStore/IFileStorageController.h"

#include <memory>
#include <mutex>
#include <string>

namespace Zelmar {
namespace App {

class IPCBaseProtocol;

// Keeps the files in memory, newest last, each once, at most MaxFiles of them (the oldest go).
// Thread-safe: batches add on the GUI thread, peers read on the IPC thread.
class FileStorageController : public IFileStorageController {
public:
    static constexpr size_t MaxFiles = 1000;

    explicit FileStorageController(const std::shared_ptr<IPCBaseProtocol>& protocol);
    ~FileStorageController() override;

    void AddFiles(const std::vector<ioPath>& paths, int source, int kind) override;
    bool HasFiles() const override;
    std::vector<ioPath> GetFiles() const override;

private:
    std::shared_ptr<IPCBaseProtocol> m_protocol;
    std::string m_invokerId;
    mutable std::mutex m_mutex;
    std::vector<ioPath> m_files;
};

} // namespace App
} // namespace Zelmar
