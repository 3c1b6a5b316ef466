#include <QtGlobal>

#include <mutex>

// Resources compiled into a static library are registered only when their initialiser runs; the
// linker would otherwise drop them as unreferenced.
void InitializeOstrelResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Q_INIT_RESOURCE(appcore);
        Q_INIT_RESOURCE(upscaling);
        Q_INIT_RESOURCE(translations);
        Q_INIT_RESOURCE(sounds);
    });
}
