// A library opened and closed again at run time by the loading tests; it registers nothing, so
// nothing refers to it once it is unloaded.
extern "C" int osaDynamicLoaderResetLibraryAnswer(void)
{
    return 7;
}
