#pragma once

#include "base/FilePath/ioPath.h"

#include <QStringList>

#include <memory>

class QCommandLineParser;

namespace Zelmar { namespace Ostrel {

// The two start-up questions the command line answers. Parsing never fails and never ends the
// program: unknown options and malformed arguments are ignored.
class CommandLineOptions {
public:
    explicit CommandLineOptions(const QStringList& arguments);
    ~CommandLineOptions();

    // Where the statistics dump should go; empty when the option is absent. The path keeps its
    // letter case: file names are case-sensitive here.
    ioPath GetStatisticDumpFilePath() const;
    bool IsVideoUpscalingLaunch() const;

    static ioPath ToIoPath(const QString& text);

private:
    std::unique_ptr<QCommandLineParser> m_parser;
};

}} // namespace Zelmar::Ostrel
