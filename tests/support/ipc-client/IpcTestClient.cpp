// A peer program for the tests: calls one command of a running endpoint with the project's own
// protocol code and prints the answer.
//   ostrel_ipc_test_client <socket> <major.minor.build.revision> <command> [argument...]
// Exit code: 0 accepted, 2 refused, 3 no answer, 1 wrong usage.

#include "ipc/IpcProtocol/IpcClient.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Zelmar::UniqueIPC;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s socket version command [argument...]\n", argv[0]);
        return 1;
    }
    const QStringList numbers = arguments.at(2).split(QLatin1Char('.'));
    if (numbers.size() != 4) {
        std::fprintf(stderr, "the version has four numbers\n");
        return 1;
    }
    CallFrame call;
    call.version = ApiVersion(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    call.command = arguments.at(3).toStdString();
    for (int i = 4; i < arguments.size(); ++i) {
        call.arguments.push_back(arguments.at(i).toStdString());
    }
    const ClientResult result = IpcClient::Call(arguments.at(1), call, 10000);
    if (!result.answered) {
        std::printf("no answer: %s\n", result.error.c_str());
        return 3;
    }
    std::printf("accepted=%d result=%d error=%s\n", result.answer.accepted ? 1 : 0, result.answer.result ? 1 : 0,
        result.answer.error.c_str());
    for (const std::string& value : result.answer.values) {
        std::printf("value=%s\n", value.c_str());
    }
    return result.answer.accepted ? 0 : 2;
}
