// Stands for a library put into the plug-in folder by mistake: it loads, but exports
// no plug-in entry.
extern "C" int notAPluginEntry() {
    return 0;
}
