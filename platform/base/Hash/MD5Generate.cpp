/*
 * Feeds an input through Qt's MD5 in blocks of 64 KiB, from its current position until Read
 * returns 0, so memory use does not grow with the input. The shared pointer overload refuses null
 * and then uses the same loop.
 */
#include "base/Hash/MD5Generate.h"

#include "base/Exception/Exception.h"

#include <QCryptographicHash>

#include <algorithm>

namespace Zelmar { namespace Core {

MD5Digest MD5Generate(IDataInput& input)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    char buffer[64 * 1024];
    while (true) {
        const size_t count = input.Read(buffer, sizeof(buffer));
        if (count == 0) {
            break;
        }
        hash.addData(buffer, static_cast<int>(count));
    }
    const QByteArray result = hash.result();
    MD5Digest digest{};
    std::copy_n(reinterpret_cast<const uint8_t*>(result.constData()), digest.size(), digest.begin());
    return digest;
}

MD5Digest MD5Generate(const std::shared_ptr<IDataInput>& input)
{
    if (!input) {
        ZELMAR_THROW(std::invalid_argument("MD5Generate needs an input"));
    }
    return MD5Generate(*input);
}

}} // namespace Zelmar::Core
