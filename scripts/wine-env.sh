# The environment of every Wine run of a Windows build folder. Source it as
#   source scripts/wine-env.sh FOLDER [LOCALE]
# FOLDER holds the Wine prefix (FOLDER/wineprefix) and the generated locales
# (FOLDER/locale) that wine-prefix.sh makes. Wine's ANSI code page follows the Unix
# locale: LOCALE, else PELLAM_WINE_LANG, else ja_JP.UTF-8 (code page 932; C.UTF-8 gives
# 1252). Wine's debug output is silenced, and the overrides keep it from offering to
# install .NET and Gecko.
wine_env_folder=${1:?usage: source wine-env.sh FOLDER [LOCALE]}
wine_env_locale=${2:-${PELLAM_WINE_LANG:-ja_JP.UTF-8}}
export WINEPREFIX=$wine_env_folder/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export LOCPATH=$wine_env_folder/locale
{ export LANG=$wine_env_locale LC_ALL=$wine_env_locale; } 2>/dev/null  # bash itself cannot load the locale from LOCPATH
unset wine_env_folder wine_env_locale
