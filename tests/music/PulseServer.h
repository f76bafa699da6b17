// A PulseAudio daemon of the test's own, as on a desktop but with a null
// sink for its output, and parec recording what that sink plays (from its
// monitor) into a file. Its socket, runtime and state files all live in a
// folder the test gives it, so nothing of the machine's own sound is used.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <memory>

class PulseServer {
public:
    static constexpr const char* kSink = "mokero_test";

    static bool installed()
    {
        return !exe("pulseaudio").isEmpty() && !exe("parec").isEmpty() && !exe("pactl").isEmpty();
    }

    PulseServer(const QString& dir, int rate) : dir_(dir), rate_(rate) {}
    ~PulseServer()
    {
        stopRecording();
        kill();
    }

    QString address() const { return QStringLiteral("unix:") + dir_ + QStringLiteral("/native"); }
    qint64 pid() const { return daemon_.processId(); }

    // Makes this process's sound (SDL through libpulse) go to this server.
    void useInThisProcess() const
    {
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
        qputenv("PULSE_SERVER", address().toLocal8Bit());
        qputenv("PULSE_COOKIE", (dir_ + QStringLiteral("/cookie")).toLocal8Bit());
        qunsetenv("AUDIODEV");
    }

    // Starts the daemon and waits until it answers.
    bool start()
    {
        for (const char* sub : {"home", "run", "state"})
            QDir().mkpath(dir_ + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(dir_ + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_ + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_ + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_ + QStringLiteral("/home"));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), dir_ + QStringLiteral("/state"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_ + QStringLiteral("/run"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        daemon_.setProcessEnvironment(env);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(dir_ + QStringLiteral("/daemon.log"), QIODevice::Append);
        daemon_.start(exe("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"),
                       QStringLiteral("--high-priority=no"), QStringLiteral("--log-level=error"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + dir_
                           + QStringLiteral("/native"),
                       QStringLiteral("--load=module-null-sink sink_name=%1 rate=%2 channels=2")
                           .arg(QLatin1String(kSink))
                           .arg(rate_)});
        if (!daemon_.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000 && daemon_.state() == QProcess::Running) {
            if (pactl({QStringLiteral("info")}) == 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Ends the daemon at once, as a crash would.
    void kill()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // Records the sink's output as raw 16-bit stereo at the sink's rate.
    bool record(const QString& file)
    {
        stopRecording();
        recorder_.setStandardOutputFile(file, QIODevice::Truncate);
        recorder_.setStandardErrorFile(QProcess::nullDevice());
        recorder_.start(exe("parec"), {QStringLiteral("--server=") + address(),
                                       QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)),
                                       QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate_),
                                       QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
        if (!recorder_.waitForStarted(5000))
            return false;
        // Recording once the server lists the recording stream.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && recorder_.state() == QProcess::Running) {
            QProcess p;
            p.start(exe("pactl"), {QStringLiteral("--server=") + address(), QStringLiteral("list"),
                                   QStringLiteral("short"), QStringLiteral("source-outputs")});
            if (p.waitForFinished(5000) && !p.readAllStandardOutput().trimmed().isEmpty())
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    // Another null sink at the server's rate: a program told PULSE_SINK=name
    // plays into it alone.
    bool addSink(const QString& name) const
    {
        return pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                      QStringLiteral("sink_name=") + name, QStringLiteral("rate=%1").arg(rate_),
                      QStringLiteral("channels=2")})
               == 0;
    }

    // Records what `sink` plays into `file`, as record() does; the recorder
    // runs until the returned process is destroyed.
    std::unique_ptr<QProcess> recordSink(const QString& sink, const QString& file) const
    {
        auto p = std::make_unique<QProcess>();
        p->setStandardOutputFile(file, QIODevice::Truncate);
        p->setStandardErrorFile(QProcess::nullDevice());
        p->start(exe("parec"), {QStringLiteral("--server=") + address(), QStringLiteral("--device=%1.monitor").arg(sink),
                                QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate_),
                                QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
        if (!p->waitForStarted(5000))
            return nullptr;
        return p;
    }

    // Waits until the recording holds `frames` frames, silence or not: that
    // of record(), or of `recorder`.
    bool waitForRecorded(const QString& file, qint64 frames, const QProcess* recorder = nullptr) const
    {
        QElapsedTimer t;
        t.start();
        while (QFileInfo(file).size() < frames * 4) {
            if (t.elapsed() > 10000 || (recorder ? *recorder : recorder_).state() != QProcess::Running)
                return false;
            QThread::msleep(5);
        }
        return true;
    }

    void stopRecording()
    {
        if (recorder_.state() != QProcess::NotRunning) {
            recorder_.terminate();
            if (!recorder_.waitForFinished(5000)) {
                recorder_.kill();
                recorder_.waitForFinished(5000);
            }
        }
    }

private:
    static QString exe(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

    int pactl(const QStringList& args) const
    {
        QProcess p;
        p.start(exe("pactl"), QStringList{QStringLiteral("--server=") + address()} + args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString dir_;
    int rate_;
    QProcess daemon_;
    QProcess recorder_;
};
