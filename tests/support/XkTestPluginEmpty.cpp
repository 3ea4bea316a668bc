// A loadable module without the entry points of a function plug-in.
extern "C" __attribute__((visibility("default"))) int XkTestPluginEmpty()
{
    return 0;
}
